// The main window MainScr.
#include "win/MainForm.h"

#include <windowsx.h>

#include <algorithm>
#include <utility>

#include "Main/FormClient.h"
#include "render/Layers.h"
#include "win/MenuBuilder.h"
#include "win/Resources.h"
#include "win/Text.h"

namespace win {

namespace {

constexpr wchar_t kClassName[] = L"MainScr";
// Posted to the window itself: open EditMenu at the picture point (wParam, lParam); hand the
// pending level to the game.
constexpr UINT kPopupEditMenu = WM_APP + 1;
constexpr UINT kOpenLevel = WM_APP + 2;

constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr int kLabelPixels = Main::kLabelFontPixels;
// Where the designed size does not fit, the window takes at most this share of the screen's
// free area, which keeps its frame and title bar on the screen.
constexpr int kScreenPercent = 90;

constexpr int kPictureWidth = render::kPictureWidth;
constexpr int kPictureHeight = render::kPictureHeight;

int CALLBACK NoteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

// The labels' face: the first of the form's label faces installed, else the first, which
// Windows then stands in for with a face of its own choice.
std::wstring LabelFace() {
  const HDC screen = GetDC(nullptr);
  std::wstring chosen;
  for (std::string_view family : Main::kLabelFontFamilies) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    const std::wstring face = Wide(family);
    face.copy(wanted.lfFaceName, std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
    bool found = false;
    EnumFontFamiliesExW(screen, &wanted, NoteFace, reinterpret_cast<LPARAM>(&found), 0);
    if (found) {
      chosen = face;
      break;
    }
  }
  ReleaseDC(nullptr, screen);
  return chosen.empty() ? Wide(Main::kLabelFontFamilies.front()) : chosen;
}

unsigned Bit(platform::MouseButton button) { return 1u << static_cast<unsigned>(button); }

BITMAPINFO PictureInfo() {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = kPictureWidth;
  info.bmiHeader.biHeight = -kPictureHeight;  // top-down, as the game's rows are
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

}  // namespace

MainForm::MainForm(HINSTANCE instance)
    : pixels_(static_cast<std::size_t>(kPictureWidth) * kPictureHeight, platform::kWhite),
      labels_{Wide(Main::kLivesCaption), Wide(Main::kScoreCaption)} {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = Procedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(TOVALEN_ICON));
  windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(TOVALEN_ICON),
                                                      IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                      GetSystemMetrics(SM_CYSMICON), 0));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = kClassName;
  RegisterClassExW(&windowClass);

  mainMenu_ = CreateMenu();
  AddMenus(mainMenu_, Main::MainMenu1(), menuItems_);
  editMenu_ = CreatePopupMenu();
  AddMenuEntries(editMenu_, Main::EditMenu(), menuItems_);

  window_ = CreateWindowExW(0, kClassName, Wide(Main::kFormCaption).c_str(), kStyle, CW_USEDEFAULT,
                            CW_USEDEFAULT, Main::kFormWidth, Main::kFormHeight, nullptr, mainMenu_,
                            instance, this);
}

MainForm::~MainForm() {
  if (window_ != nullptr) DestroyWindow(window_);
  DestroyMenu(editMenu_);
  for (HBITMAP picture : menuItems_.pictures) DeleteObject(picture);
  if (labelFont_ != nullptr) DeleteObject(labelFont_);
}

void MainForm::Show() {
  RECT frame{0, 0, Main::kFormWidth, Main::kFormHeight};
  AdjustWindowRectEx(&frame, kStyle, TRUE, 0);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& free = monitor.rcWork;
  const int freeWidth = free.right - free.left;
  const int freeHeight = free.bottom - free.top;
  int width = frame.right - frame.left;
  int height = frame.bottom - frame.top;
  if (width > freeWidth || height > freeHeight) {
    width = std::min(width, freeWidth * kScreenPercent / 100);
    height = std::min(height, freeHeight * kScreenPercent / 100);
  }
  SetWindowPos(window_, nullptr, free.left + (freeWidth - width) / 2,
               free.top + (freeHeight - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(window_, SW_SHOWMAXIMIZED);
  UpdateWindow(window_);
  Focus();
}

void MainForm::OpenLevelLater(std::string path) {
  pendingLevel_ = std::move(path);
  PostMessageW(window_, kOpenLevel, 0, 0);
}

void MainForm::Present(const platform::Bitmap& picture) {
  if (picture.Width() != kPictureWidth || picture.Height() != kPictureHeight) return;
  pixels_ = picture.Pixels();
  const RECT shown = PictureRect();
  InvalidateRect(window_, &shown, FALSE);
}

void MainForm::SetLabel(platform::LabelId which, std::wstring text) {
  // The old text's place is cleared as the new one is drawn.
  const RECT before = LabelRect(which);
  InvalidateRect(window_, &before, TRUE);
  labels_[static_cast<std::size_t>(which)] = std::move(text);
  const RECT after = LabelRect(which);
  InvalidateRect(window_, &after, TRUE);
}

void MainForm::PopupEditMenu(std::int32_t x, std::int32_t y) {
  PostMessageW(window_, kPopupEditMenu, static_cast<WPARAM>(static_cast<std::uint32_t>(x)),
               static_cast<LPARAM>(static_cast<std::uint32_t>(y)));
}

void MainForm::Close() { PostMessageW(window_, WM_CLOSE, 0, 0); }

void MainForm::Focus() {
  if (!Visible()) return;
  SetForegroundWindow(window_);
  SetFocus(window_);
}

RECT MainForm::PictureRect() const {
  const int left = Main::Scaled(Main::kPictureLeft, scale_);
  const int top = Main::Scaled(Main::kPictureTop, scale_);
  return {left, top, left + Main::Scaled(kPictureWidth, scale_),
          top + Main::Scaled(kPictureHeight, scale_)};
}

RECT MainForm::LabelRect(platform::LabelId which) const {
  // From the label's corner to the client area's right edge, one line of its font high.
  RECT client{};
  GetClientRect(window_, &client);
  const int top =
      Main::Scaled(which == platform::LabelId::Lives ? Main::kLivesTop : Main::kScoreTop, scale_);
  const int left = Main::Scaled(Main::kLabelLeft, scale_);
  return {left, top, std::max<LONG>(client.right, left),
          top + 2 * Main::Scaled(kLabelPixels, scale_)};
}

void MainForm::Place(int clientWidth, int clientHeight) {
  const int scale = Main::ScaleToFit(clientWidth, clientHeight);
  if (scale == scale_) return;
  scale_ = scale;
  if (labelFont_ != nullptr) DeleteObject(labelFont_);
  static const std::wstring face = LabelFace();
  labelFont_ = CreateFontW(-std::max(Main::Scaled(kLabelPixels, scale_), 1), 0, 0, 0,
                           Main::kLabelFontBold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH, face.c_str());
  InvalidateRect(window_, nullptr, TRUE);
}

void MainForm::EraseBackground(HDC dc) const {
  // Everything but the picture, which paints all of its own pixels.
  RECT client{};
  GetClientRect(window_, &client);
  const RECT picture = PictureRect();
  const int saved = SaveDC(dc);
  ExcludeClipRect(dc, picture.left, picture.top, picture.right, picture.bottom);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  RestoreDC(dc, saved);
}

void MainForm::Paint(HDC dc) const {
  const RECT picture = PictureRect();
  const BITMAPINFO info = PictureInfo();
  const int width = picture.right - picture.left;
  const int height = picture.bottom - picture.top;
  if (width == kPictureWidth && height == kPictureHeight) {
    SetDIBitsToDevice(dc, picture.left, picture.top, kPictureWidth, kPictureHeight, 0, 0, 0,
                      kPictureHeight, pixels_.data(), &info, DIB_RGB_COLORS);
  } else {
    // Reduced, each screen pixel is the average of the picture pixels it covers, so that no
    // line of a fire mark or a gun drops out.
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchDIBits(dc, picture.left, picture.top, width, height, 0, 0, kPictureWidth, kPictureHeight,
                  pixels_.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  }

  const HGDIOBJ font = SelectObject(dc, labelFont_);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  for (platform::LabelId which : {platform::LabelId::Lives, platform::LabelId::ScoreL}) {
    const RECT place = LabelRect(which);
    const std::wstring& text = labels_[static_cast<std::size_t>(which)];
    TextOutW(dc, place.left, place.top, text.c_str(), static_cast<int>(text.size()));
  }
  SelectObject(dc, font);
}

bool MainForm::OnPicture(POINT client) const {
  const RECT picture = PictureRect();
  return PtInRect(&picture, client) != FALSE;
}

void MainForm::Press(platform::MouseButton button, LPARAM at) {
  if (!OnPicture({GET_X_LPARAM(at), GET_Y_LPARAM(at)})) return;
  // The picture keeps the mouse while a button pressed on it is held, so its release arrives
  // wherever it happens, with coordinates outside the picture when it is outside.
  if (pressed_ == 0) SetCapture(window_);
  pressed_ |= Bit(button);
}

void MainForm::Release(platform::MouseButton button, LPARAM at) {
  if ((pressed_ & Bit(button)) == 0) return;
  pressed_ &= ~Bit(button);
  if (pressed_ == 0) ReleaseCapture();
  const RECT picture = PictureRect();
  const std::int32_t x =
      Main::ToPicture(GET_X_LPARAM(at) - picture.left, kPictureWidth, picture.right - picture.left);
  const std::int32_t y =
      Main::ToPicture(GET_Y_LPARAM(at) - picture.top, kPictureHeight, picture.bottom - picture.top);
  if (events_ != nullptr) events_->OnMouseUp(button, x, y);
}

void MainForm::TrackEditMenu(std::int32_t x, std::int32_t y) {
  const RECT picture = PictureRect();
  POINT at{picture.left + Main::FromPicture(x, kPictureWidth, picture.right - picture.left),
           picture.top + Main::FromPicture(y, kPictureHeight, picture.bottom - picture.top)};
  ClientToScreen(window_, &at);
  // The menu unfolds from the click rightwards and downwards. Its choice comes as WM_COMMAND.
  SetForegroundWindow(window_);
  TrackPopupMenuEx(editMenu_,
                   TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON | TPM_RIGHTBUTTON |
                       TPM_HORPOSANIMATION | TPM_VERPOSANIMATION,
                   at.x, at.y, window_, nullptr);
  PostMessageW(window_, WM_NULL, 0, 0);
}

LRESULT CALLBACK MainForm::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainForm*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // The window's last message: from here on the object has no window.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return self->Handle(message, wParam, lParam);
}

LRESULT MainForm::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      Place(LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_GETMINMAXINFO: {
      RECT smallest{0, 0, Main::Scaled(Main::kFormWidth, Main::kSmallestScale),
                    Main::Scaled(Main::kFormHeight, Main::kSmallestScale)};
      AdjustWindowRectEx(&smallest, kStyle, TRUE, 0);
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      limits->ptMinTrackSize = {smallest.right - smallest.left, smallest.bottom - smallest.top};
      return 0;
    }
    case WM_DPICHANGED: {
      // The layout counts in screen pixels, so the field stays pixel for pixel on any screen;
      // the window takes the place Windows proposes for the new screen.
      const auto* proposed = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window_, nullptr, proposed->left, proposed->top,
                   proposed->right - proposed->left, proposed->bottom - proposed->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_ERASEBKGND:
      EraseBackground(reinterpret_cast<HDC>(wParam));
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window_, &paint);
      Paint(dc);
      EndPaint(window_, &paint);
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Every key but Tab goes to the game as it comes, auto-repeats too. Alt and F10 still
      // do what Windows does with them, opening the menu bar.
      if (wParam != VK_TAB && events_ != nullptr) {
        events_->OnKeyDown(static_cast<std::uint16_t>(wParam));
      }
      if (message == WM_KEYDOWN) return 0;
      break;
    case WM_LBUTTONDOWN:
      Press(platform::MouseButton::Left, lParam);
      return 0;
    case WM_RBUTTONDOWN:
      Press(platform::MouseButton::Right, lParam);
      return 0;
    case WM_MBUTTONDOWN:
      Press(platform::MouseButton::Middle, lParam);
      return 0;
    case WM_LBUTTONUP:
      Release(platform::MouseButton::Left, lParam);
      return 0;
    case WM_RBUTTONUP:
      Release(platform::MouseButton::Right, lParam);
      return 0;
    case WM_MBUTTONUP:
      Release(platform::MouseButton::Middle, lParam);
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the mouse (a box opened): the pending releases will not come.
      if (reinterpret_cast<HWND>(lParam) != window_) pressed_ = 0;
      return 0;
    case WM_COMMAND:
      if (HIWORD(wParam) == 0 && LOWORD(wParam) >= kFirstMenuCommand) {
        const std::size_t index = LOWORD(wParam) - kFirstMenuCommand;
        const std::vector<std::string>& names = menuItems_.names;
        if (index < names.size() && events_ != nullptr) events_->OnMenu(names[index]);
        return 0;
      }
      break;
    case kPopupEditMenu:
      TrackEditMenu(static_cast<std::int32_t>(static_cast<std::uint32_t>(wParam)),
                    static_cast<std::int32_t>(static_cast<std::uint32_t>(lParam)));
      return 0;
    case kOpenLevel:
      if (events_ != nullptr && !pendingLevel_.empty()) {
        const std::string path = std::exchange(pendingLevel_, {});
        events_->OnOpenLevel(path);
      }
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace win
