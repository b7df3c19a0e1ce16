# Debian packages: SDL 1.2 with SDL_mixer, SDL_net and SDL_image, libpng,
# OpenGL with GLU (Mesa).
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL REQUIRED IMPORTED_TARGET sdl)
pkg_check_modules(SDL_MIXER REQUIRED IMPORTED_TARGET SDL_mixer)
pkg_check_modules(SDL_NET REQUIRED IMPORTED_TARGET SDL_net)
pkg_check_modules(SDL_IMAGE REQUIRED IMPORTED_TARGET SDL_image)
find_package(PNG REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
find_library(GLU_LIBRARY GLU REQUIRED)
find_package(Threads REQUIRED)

add_library(velk_deps INTERFACE)
target_link_libraries(velk_deps INTERFACE
  PkgConfig::SDL_MIXER PkgConfig::SDL_NET PkgConfig::SDL_IMAGE PkgConfig::SDL
  PNG::PNG OpenGL::GL ${GLU_LIBRARY} Threads::Threads m)
