// The input box, from a dialog template written into memory.
#include "win/InputBox.h"

#include <cstdint>
#include <vector>

#include "platform/Services.h"

namespace win {

namespace {

constexpr WORD kPromptId = 100;
constexpr WORD kFieldId = 101;

// The predefined window classes of a dialog item, by their atoms.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kStaticClass = 0x0082;

// A dialog template as the dialog manager reads it: WORDs, with every item's header on a
// DWORD boundary.
class Template {
 public:
  void Word(WORD value) { words_.push_back(value); }
  void Dword(DWORD value) {
    Word(LOWORD(value));
    Word(HIWORD(value));
  }
  void Text(const std::wstring& text) {
    for (wchar_t c : text) Word(static_cast<WORD>(c));
    Word(0);
  }
  void AlignToDword() {
    if (words_.size() % 2 != 0) Word(0);
  }

  void Header(const std::wstring& caption, WORD items, short width, short height) {
    Dword(DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    Dword(0);  // extended style
    Word(items);
    Word(0);  // x
    Word(0);  // y
    Word(static_cast<WORD>(width));
    Word(static_cast<WORD>(height));
    Word(0);  // no menu
    Word(0);  // the standard dialog class
    Text(caption);
    // The form's own font.
    Word(8);
    Text(L"MS Sans Serif");
  }

  void Item(DWORD style, short x, short y, short width, short height, WORD id, WORD itemClass,
            const std::wstring& text) {
    AlignToDword();
    Dword(style | WS_CHILD | WS_VISIBLE);
    Dword(0);  // extended style
    Word(static_cast<WORD>(x));
    Word(static_cast<WORD>(y));
    Word(static_cast<WORD>(width));
    Word(static_cast<WORD>(height));
    Word(id);
    Word(0xFFFF);
    Word(itemClass);
    Text(text);
    Word(0);  // no creation data
  }

  const DLGTEMPLATE* Data() {
    AlignToDword();
    return reinterpret_cast<const DLGTEMPLATE*>(words_.data());
  }

 private:
  std::vector<WORD> words_;
};

struct Answer {
  const std::wstring* defaultText;
  std::optional<std::wstring> typed;
};

INT_PTR CALLBACK Procedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(box, DWLP_USER, lParam);
      const auto* answer = reinterpret_cast<const Answer*>(lParam);
      HWND field = GetDlgItem(box, kFieldId);
      SendMessageW(field, EM_LIMITTEXT, platform::kInputLimit, 0);
      SetWindowTextW(field, answer->defaultText->substr(0, platform::kInputLimit).c_str());
      SendMessageW(field, EM_SETSEL, 0, -1);
      SetFocus(field);
      return FALSE;  // the focus is set
    }
    case WM_COMMAND: {
      auto* answer = reinterpret_cast<Answer*>(GetWindowLongPtrW(box, DWLP_USER));
      const WORD id = LOWORD(wParam);
      if (id == IDOK && answer != nullptr) {
        HWND field = GetDlgItem(box, kFieldId);
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(field)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(
            GetWindowTextW(field, text.data(), static_cast<int>(text.size()))));
        answer->typed = std::move(text);
        EndDialog(box, IDOK);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(box, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

std::optional<std::wstring> RunInputBox(HWND owner, const std::wstring& caption,
                                        const std::wstring& prompt,
                                        const std::wstring& defaultText) {
  // In dialog units: the prompt has room for two lines of the longest question the game asks.
  Template form;
  form.Header(caption, 4, 230, 70);
  form.Item(SS_LEFT | SS_NOPREFIX, 8, 7, 214, 18, kPromptId, kStaticClass, prompt);
  form.Item(WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 8, 27, 214, 12, kFieldId, kEditClass, L"");
  form.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 62, 48, 50, 14, IDOK, kButtonClass, L"OK");
  form.Item(BS_PUSHBUTTON | WS_TABSTOP, 118, 48, 50, 14, IDCANCEL, kButtonClass, L"Cancel");

  Answer answer{&defaultText, std::nullopt};
  DialogBoxIndirectParamW(GetModuleHandleW(nullptr), form.Data(), owner, Procedure,
                          reinterpret_cast<LPARAM>(&answer));
  return answer.typed;
}

}  // namespace win
