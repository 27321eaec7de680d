/* What the test engine records of the calls it gets. Shared by the engine (C, built as an x86-64 DLL
   at test time) and the test that reads it back, so both see one layout. */
#ifndef VENDRAL_TESTS_RECORDING_ENGINE_H
#define VENDRAL_TESTS_RECORDING_ENGINE_H

struct Recorded {
  int attached;
  int attachResCalls;
  const void* skin;
  int skinSize;
  const char* password;
  int attachHue, attachSaturation, attachBrightness;
  int titleCalls;
  void* titleWindow;
  int show, height, x, y;
  int adjustCalls;
  int hue, saturation, brightness;
  int detachCalls;
  void* detachWindow;
};

#endif
