# Writes the MD5 digests of the generated start-up archives as C++ source:
# the twenty digest-checked archives in load order, then the two optional ones.
set(checked
  velk.wad velkplorns.plrn
  zyrelplorn.plrn fenkoplorn.plrn trnkplorn.plrn iluplorn.plrn pelliplorn.plrn vunplorn.plrn
  osnaplorn.plrn grivelplorn.plrn miscaplorn.plrn drovakplorn.plrn corvaplorn.plrn tamsekplorn.plrn
  auto.wpn bomb.wpn home.wpn rail.wpn infn.wpn drill.dta)
set(text "// Generated at build time from the base data; do not edit.\n")
string(APPEND text "#include \"game/d_digests.h\"\n\n")
string(APPEND text "const char *const release_digests[20] = {\n")
foreach(f IN LISTS checked)
  file(MD5 ${DATA_DIR}/${f} sum)
  string(APPEND text "    \"${sum}\", // ${f}\n")
endforeach()
string(APPEND text "};\n")
file(MD5 ${DATA_DIR}/wizardplorn.plrn wiz)
file(MD5 ${DATA_DIR}/zyrelrmusic.plrn zyr)
string(APPEND text "const char *const wizard_digest = \"${wiz}\";\n")
string(APPEND text "const char *const zyrelr_music_digest = \"${zyr}\";\n")
file(WRITE ${OUT}.tmp "${text}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
