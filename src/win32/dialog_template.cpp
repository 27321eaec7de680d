/*
 * Turns a DialogForm and a font into the extended dialog template that CreateDialogIndirectParamW
 * reads. The 16-bit words are collected first and packed into DWORDs at the end. Each item is
 * padded so that it starts on a DWORD boundary.
 */
#include "win32/dialog_template.h"

#include <climits>

#include "win32/wide_text.h"

namespace vendral::win32 {
namespace {

// Writes WORDs and the strings of a template, DWORD by DWORD as the template needs them aligned.
class TemplateWriter {
 public:
  void Word(WORD value) { words_.push_back(value); }
  void Dword(DWORD value) {
    Word(LOWORD(value));
    Word(HIWORD(value));
  }
  // Coordinates are signed 16-bit values in the template; casting through short stores a negative
  // value as its two's-complement word.
  void Short(int value) { Word(static_cast<WORD>(static_cast<short>(value))); }
  void String(const std::wstring& text) {
    for (wchar_t c : text) Word(static_cast<WORD>(c));
    Word(0);
  }
  // Words are counted in pairs, so an odd count means a single pad word is needed to reach a DWORD
  // boundary.
  void AlignToDword() {
    if (words_.size() % 2 != 0) Word(0);
  }
  std::vector<DWORD> Done() {
    AlignToDword();
    std::vector<DWORD> out(words_.size() / 2);
    // The low word comes first, matching the little-endian layout of the template in memory.
    for (size_t i = 0; i < out.size(); ++i) out[i] = MAKELONG(words_[2 * i], words_[2 * i + 1]);
    return out;
  }

 private:
  std::vector<WORD> words_;
};

}  // namespace

std::vector<DWORD> BuildDialogTemplate(const DialogForm& form, const TemplateFont& font) {
  TemplateWriter out;
  out.Word(1);       // dlgVer
  out.Word(0xFFFF);  // signature: the extended template
  out.Dword(0);      // helpID
  out.Dword(form.exStyle);
  out.Dword(form.style | DS_SETFONT);
  // The item count is a WORD; the two zeros after it are the dialog's x and y.
  out.Word(static_cast<WORD>(form.items.size()));
  out.Short(0);
  out.Short(0);
  out.Short(form.width);
  out.Short(form.height);
  out.Word(0);  // no menu
  if (form.windowClass.empty())
    out.Word(0);  // the dialog class
  else
    out.String(form.windowClass);
  out.String(Wide(form.caption));
  // These font fields are read only because DS_SETFONT is set above. Italic is the low byte and
  // the charset the high byte of a single word.
  out.Word(static_cast<WORD>(font.points));
  out.Word(static_cast<WORD>(font.weight));
  out.Word(static_cast<WORD>(MAKEWORD(font.italic ? 1 : 0, font.charset)));
  out.String(font.face);
  for (const DialogItem& item : form.items) {
    out.AlignToDword();
    out.Dword(0);  // helpID
    out.Dword(item.exStyle);
    out.Dword(item.style | WS_CHILD | WS_VISIBLE);
    out.Short(item.place.x);
    out.Short(item.place.y);
    out.Short(item.place.width);
    out.Short(item.place.height);
    // In the extended template the control id takes a full DWORD.
    out.Dword(static_cast<DWORD>(item.id));
    out.String(item.className);
    out.String(Wide(item.text));
    out.Word(0);  // no creation data
  }
  return out.Done();
}

}  // namespace vendral::win32
