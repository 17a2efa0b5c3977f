/*
 * Declares the calls the C++ side makes into the page, with C linkage so that their names stay
 * unmangled. Only numbers and pointers cross, with flags as int.
 */
#pragma once

// The page side of the web backend (js/, one file a concern), as C functions.
extern "C" {
int velmoraPictureTexture(const char* path, int* width, int* height);
int velmoraTextureCreate(const void* pixels, int width, int height, int premultiplied);
void velmoraTextureDelete(int id);
int velmoraCanvasKept();
void velmoraDrawBegin();
void velmoraDrawQuads(const float* quads, int count);
void velmoraDrawInRectangles(const int* rects, const int* runs, int count, const float* quads);
char* velmoraCompareWholeFrame(const float* quads, int count);
int velmoraPicturesDecoding(const float* quads, int count);
void velmoraFrameShown(double milliseconds);

// Returns before the pictures are ready. With `later` 0 the page answers through
// velmoraPicturesReady, which starts the game; with 1, through velmoraLaterPicturesReady.
void velmoraPreparePictures(const char* folder, int later);
int velmoraAssetsComing();
void velmoraShowAssetWait(int shown);
int velmoraImageFind(const void* bytes, int length, int* width, int* height);
// `pixels` needs room for width * height * 4 bytes, by the size velmoraImageFind gave; 0 means
// failure.
int velmoraImageRead(int handle, void* pixels);

void velmoraAudioInit();
unsigned int velmoraAudioPlay(const char* path, int loop, int music, float gain, float pitch, float pan);
void velmoraAudioStop(unsigned int id);
void velmoraAudioSetVolumes(float music, float effects);
void velmoraAudioPause(int paused);

int velmoraStorageLoad(const char* name, char** text);
char* velmoraStorageStore(const char* name, const char* text);
char* velmoraStorageMoveAside(const char* name);

int velmoraOpenLink(const char* link);
int velmoraShareText(const char* text);
void velmoraRatingPrompt(const char* title, const char* message, const char* rate, const char* later,
                         const char* cancel, void* pending);
char* velmoraPageOption(const char* name);
void velmoraAnalyticsEvent(const char* jsonLine);
// Takes a length because the log writer passes a string_view, which need not end in a zero byte.
void velmoraLogLine(const char* text, int length);
void velmoraMessageBox(const char* title, const char* message);

int velmoraPrefersReducedMotion();

void velmoraListenForKeys();
void velmoraAnnounce(const char* text);
}
