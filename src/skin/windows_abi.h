#pragma once

#include <cstdint>

// Function types of code inside x86-64 images, which follows the Windows calling convention.
namespace vendral::skin::abi {

#if defined(__x86_64__)
#define VENDRAL_SKIN_CAN_CALL_IMAGE_CODE 1
using Bool32 = std::int32_t;
using DllEntryPoint = Bool32(__attribute__((ms_abi)) *)(void* instance, std::uint32_t reason, void* reserved);
using AttachResFunction = Bool32(__attribute__((ms_abi)) *)(const void* skin, std::int32_t size, const char* password,
                                                            std::int32_t hue, std::int32_t saturation,
                                                            std::int32_t brightness);
using SetTitleMenuBarFunction = Bool32(__attribute__((ms_abi)) *)(void* window, std::int32_t show, std::int32_t height,
                                                                  std::int32_t x, std::int32_t y);
using AdjustHsvFunction = Bool32(__attribute__((ms_abi)) *)(std::int32_t hue, std::int32_t saturation,
                                                            std::int32_t brightness);
using DetachExFunction = Bool32(__attribute__((ms_abi)) *)(void* window);
#else
#define VENDRAL_SKIN_CAN_CALL_IMAGE_CODE 0
#endif

}  // namespace vendral::skin::abi
