// A 3D sound driver object for the tests: it answers every entry point and
// writes one line per call to the file named by VELK_STUB3D_LOG. With
// VELK_STUB3D_FAIL set, its start-up fails.
#include <cstdio>
#include <cstdlib>

namespace
{

FILE *Log()
{
    static FILE *file = [] {
        const char *path = std::getenv("VELK_STUB3D_LOG");
        return path ? std::fopen(path, "w") : nullptr;
    }();
    return file;
}

void Note(const char *call)
{
    if (FILE *f = Log()) {
        std::fprintf(f, "%s\n", call);
        std::fflush(f);
    }
}

int next_source;
int next_sfx = 1;

} // namespace

extern "C" {
int Startup(void *, void *)
{
    Note("Startup");
    return std::getenv("VELK_STUB3D_FAIL") ? 0 : 1;
}
int AddSfx(void *)
{
    Note("AddSfx");
    return next_sfx++;
}
int AddSource(void *, int)
{
    Note("AddSource");
    return next_source++;
}
void StartSource(int)
{
    Note("StartSource");
}
void StopSource(int)
{
    Note("StopSource");
}
int GetHW3DSVersion()
{
    return 1;
}
void BeginFrameUpdate()
{
    Note("BeginFrameUpdate");
}
void EndFrameUpdate()
{
    Note("EndFrameUpdate");
}
int IsPlaying(int)
{
    return 1;
}
void UpdateListener(void *, int) {}
void UpdateSourceParms(int, int, int) {}
void SetGlobalSfxVolume(int)
{
    Note("SetGlobalSfxVolume");
}
void SetCone(int, void *) {}
void Update3DSource(int, float *) {}
int ReloadSource(int handle, int)
{
    return handle;
}
void KillSource(int) {}
void KillSfx(int)
{
    Note("KillSfx");
}
void Shutdown()
{
    Note("Shutdown");
}
const char *GetHW3DSTitle()
{
    return "stub";
}
}
