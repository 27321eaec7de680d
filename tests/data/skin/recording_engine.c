/* A stand-in skin engine built as an x86-64 DLL at test time: it records the calls it gets.
   Freestanding: no runtime library, no imports. */

#include "recording_engine.h"

static struct Recorded recorded;
/* Reached through a pointer in initialised data, so the image carries a 64-bit relocation. */
static struct Recorded* volatile self = &recorded;

__declspec(dllexport) struct Recorded* RecordedCalls(void) { return self; }

__declspec(dllexport) int SkinH_AttachRes(const void* skin, int size, const char* password, int hue, int saturation,
                                          int brightness) {
  self->attachResCalls++;
  self->skin = skin;
  self->skinSize = size;
  self->password = password;
  self->attachHue = hue;
  self->attachSaturation = saturation;
  self->attachBrightness = brightness;
  return 1;
}

__declspec(dllexport) int SkinH_SetTitleMenuBar(void* window, int show, int height, int x, int y) {
  self->titleCalls++;
  self->titleWindow = window;
  self->show = show;
  self->height = height;
  self->x = x;
  self->y = y;
  return 1;
}

__declspec(dllexport) int SkinH_AdjustHSV(int hue, int saturation, int brightness) {
  self->adjustCalls++;
  self->hue = hue;
  self->saturation = saturation;
  self->brightness = brightness;
  return 1;
}

__declspec(dllexport) int SkinH_DetachEx(void* window) {
  self->detachCalls++;
  self->detachWindow = window;
  return 1;
}

int DllMain(void* instance, unsigned reason, void* reserved) {
  (void)instance;
  (void)reserved;
  if (reason == 1) self->attached++;
  return 1;
}
