// The resources of vendral.exe and vendral-cli.exe as Windows reads them: the version information
// (the numbers and texts Explorer's properties page and the installer show) and the icon, drawn at
// the sizes Explorer and the task bar ask for.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "text/wide_text.h"

namespace {

std::wstring Wide(const std::string& utf8) {
  return vendral::text::WideFromUtf8(utf8);
}

struct Program {
  const char* file;
  const char* description;
  bool hasManifest;
};

// The programs as the build leaves them (under Wine the Linux root is drive Z:).
const Program kPrograms[] = {
    {"Z:" VENDRAL_BINARY_DIR "/src/win32/vendral.exe", "Vendral", true},
    {"Z:" VENDRAL_BINARY_DIR "/src/cli/vendral-cli.exe", "Vendral command line", false},
};

class ProgramResources : public testing::TestWithParam<Program> {};

std::wstring StringValue(const std::vector<char>& block, const std::wstring& name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring path = L"\\StringFileInfo\\080404b0\\" + name;
  if (!::VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0) return L"(missing)";
  return std::wstring(static_cast<const wchar_t*>(value));
}

TEST_P(ProgramResources, VersionInformationCarriesTheProjectVersionAndNames) {
  const std::wstring file = Wide(GetParam().file);
  DWORD handle = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &handle);
  ASSERT_GT(size, 0u) << GetParam().file << ": no version information (error " << ::GetLastError() << ")";
  std::vector<char> block(size);
  ASSERT_TRUE(::GetFileVersionInfoW(file.c_str(), 0, size, block.data()));

  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\", &value, &length));
  ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  unsigned major = 0, minor = 0, patch = 0;
  ASSERT_EQ(std::sscanf(VENDRAL_VERSION, "%u.%u.%u", &major, &minor, &patch), 3);
  EXPECT_EQ(fixed->dwFileVersionMS, (major << 16) | minor);
  EXPECT_EQ(fixed->dwFileVersionLS, patch << 16);
  EXPECT_EQ(fixed->dwProductVersionMS, (major << 16) | minor);
  EXPECT_EQ(fixed->dwProductVersionLS, patch << 16);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  // One language, Chinese (PRC) in UTF-16: the block the texts below are read from.
  ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(static_cast<const WORD*>(value)[0], 0x0804);
  EXPECT_EQ(static_cast<const WORD*>(value)[1], 1200);

  const std::wstring version = Wide(VENDRAL_VERSION), vendor = Wide(VENDRAL_VENDOR);
  EXPECT_EQ(StringValue(block, L"ProductName"), L"Vendral");
  EXPECT_EQ(StringValue(block, L"FileVersion"), version);
  EXPECT_EQ(StringValue(block, L"ProductVersion"), version);
  EXPECT_EQ(StringValue(block, L"CompanyName"), vendor);
  EXPECT_EQ(StringValue(block, L"FileDescription"), Wide(GetParam().description));
  const std::wstring copyright = StringValue(block, L"LegalCopyright");
  EXPECT_EQ(copyright.rfind(L"Copyright (C) 2", 0), 0u) << "LegalCopyright: " << copyright.size() << " characters";
  EXPECT_NE(copyright.find(vendor), std::wstring::npos);
  const std::string name = std::string(GetParam().file).substr(std::string(GetParam().file).rfind('/') + 1);
  EXPECT_EQ(StringValue(block, L"OriginalFilename"), Wide(name));
}

// Draws the program's icon 1 at `size` pixels on white and counts the pixels that are not white.
int PaintedPixels(HMODULE module, int size) {
  HICON icon = static_cast<HICON>(::LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
  if (icon == nullptr) return -1;
  ICONINFO info{};
  BITMAP bitmap{};
  const bool sized = ::GetIconInfo(icon, &info) &&
                     ::GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap) != 0;
  if (info.hbmColor != nullptr) ::DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) ::DeleteObject(info.hbmMask);
  if (!sized || bitmap.bmWidth != size) {
    ::DestroyIcon(icon);
    return -2;
  }
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = size;
  format.bmiHeader.biHeight = -size;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = ::GetDC(nullptr);
  HDC canvas = ::CreateCompatibleDC(screen);
  HBITMAP target = ::CreateDIBSection(screen, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ previous = ::SelectObject(canvas, target);
  RECT all{0, 0, size, size};
  ::FillRect(canvas, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  ::DrawIconEx(canvas, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
  ::GdiFlush();
  int painted = 0;
  for (int i = 0; i < size * size; ++i)
    if ((static_cast<const DWORD*>(bits)[i] & 0xFFFFFFu) != 0xFFFFFFu) ++painted;
  ::SelectObject(canvas, previous);
  ::DeleteObject(target);
  ::DeleteDC(canvas);
  ::DestroyIcon(icon);
  return painted;
}

TEST_P(ProgramResources, IconDrawsAtTheSizesWindowsAsksFor) {
  HMODULE module = ::LoadLibraryExW(Wide(GetParam().file).c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr) << GetParam().file;
  // The icon group holds one picture per size, 16 to 256 pixels.
  HRSRC group = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */);
  ASSERT_NE(group, nullptr);
  const auto* directory = static_cast<const WORD*>(::LockResource(::LoadResource(module, group)));
  ASSERT_NE(directory, nullptr);
  EXPECT_EQ(directory[1], 1) << "resource type: icon";
  EXPECT_EQ(directory[2], 7) << "pictures in the icon";
  // A picture that failed to decode would draw nothing (or fail to load); the art covers most of
  // its square at every size.
  for (int size : {16, 24, 32, 48, 256}) {
    const int painted = PaintedPixels(module, size);
    EXPECT_GT(painted, size * size / 2) << size << " px (-1: not loaded, -2: wrong size)";
  }
  EXPECT_EQ(::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /* RT_MANIFEST */) != nullptr,
            GetParam().hasManifest);
  ::FreeLibrary(module);
}

// The window's load configuration asks the loader for System32 alone when it finds the program's
// DLL imports (DependentLoadFlags): the per-user install folder is the seller's to write, and a DLL
// put there must not be loaded in place of the system's.
TEST(ProgramLoad, TheWindowTakesItsDllsFromSystem32Only) {
  std::ifstream file(std::filesystem::path(Wide(kPrograms[0].file)), std::ios::binary);
  ASSERT_TRUE(file) << kPrograms[0].file;
  const std::vector<char> image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_GT(image.size(), sizeof(IMAGE_DOS_HEADER));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image.data());
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(image.data() + dos->e_lfanew);
  ASSERT_EQ(nt->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR64_MAGIC);
  const IMAGE_DATA_DIRECTORY& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_LOAD_CONFIG];
  ASSERT_NE(entry.VirtualAddress, 0u) << "no load configuration";
  ASSERT_GE(entry.Size, offsetof(IMAGE_LOAD_CONFIG_DIRECTORY64, Reserved1) + sizeof(WORD));
  const auto* sections = IMAGE_FIRST_SECTION(nt);
  const IMAGE_LOAD_CONFIG_DIRECTORY64* table = nullptr;
  for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
    const IMAGE_SECTION_HEADER& section = sections[i];
    if (entry.VirtualAddress < section.VirtualAddress ||
        entry.VirtualAddress >= section.VirtualAddress + section.SizeOfRawData)
      continue;
    table = reinterpret_cast<const IMAGE_LOAD_CONFIG_DIRECTORY64*>(image.data() + section.PointerToRawData +
                                                                   (entry.VirtualAddress - section.VirtualAddress));
  }
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Size, entry.Size);
  EXPECT_EQ(table->Reserved1, LOAD_LIBRARY_SEARCH_SYSTEM32) << "DependentLoadFlags";
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ProgramResources, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<Program>& param) {
                           return std::string(param.param.hasManifest ? "Window" : "CommandLine");
                         });

}  // namespace
