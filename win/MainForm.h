// The main window MainScr: its menu bar MainMenu1 and pop-up EditMenu built from the form
// description, the picture M and the labels Lives and ScoreL drawn in its client area at
// their designed places (reduced together when the area is smaller, Layout.h). It hands key
// presses, releases on the picture and menu choices to the game's platform::FormEvents.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Main/Form.h"
#include "platform/Bitmap.h"
#include "platform/Services.h"
#include "win/MenuBuilder.h"

namespace win {

class MainForm {
 public:
  // Creates the window, hidden, with its menus; Show brings it on screen.
  explicit MainForm(HINSTANCE instance);
  ~MainForm();
  MainForm(const MainForm&) = delete;
  MainForm& operator=(const MainForm&) = delete;

  HWND Handle() const { return window_; }
  bool Visible() const { return window_ != nullptr && IsWindowVisible(window_) != FALSE; }

  // The game that handles the window's events; until one is set, events are dropped.
  void SetEvents(platform::FormEvents* events) { events_ = events; }

  // Places the window with its designed client size centred on its screen (reduced where the
  // screen is smaller) and shows it maximised, with the keyboard.
  void Show();
  // Hands a level file to the game once the messages already queued are handled.
  void OpenLevelLater(std::string path);

  void Present(const platform::Bitmap& picture);
  void SetLabel(platform::LabelId which, std::wstring text);
  // Opens EditMenu at the picture point (x, y) once the handler that asks for it has ended.
  void PopupEditMenu(std::int32_t x, std::int32_t y);
  void Close();
  void Focus();

  // What the window shows, for the window's own checks.
  const std::vector<platform::Pixel>& Pixels() const { return pixels_; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  void Place(int clientWidth, int clientHeight);
  RECT PictureRect() const;
  RECT LabelRect(platform::LabelId which) const;
  void Paint(HDC dc) const;
  void EraseBackground(HDC dc) const;
  bool OnPicture(POINT client) const;
  void Press(platform::MouseButton button, LPARAM at);
  void Release(platform::MouseButton button, LPARAM at);
  void TrackEditMenu(std::int32_t x, std::int32_t y);

  HWND window_ = nullptr;
  HMENU mainMenu_ = nullptr;
  HMENU editMenu_ = nullptr;
  platform::FormEvents* events_ = nullptr;
  MenuItems menuItems_;
  std::vector<platform::Pixel> pixels_;
  std::array<std::wstring, 2> labels_;
  HFONT labelFont_ = nullptr;
  int scale_ = 0;
  // The buttons pressed on the picture and not yet released, one bit each.
  unsigned pressed_ = 0;
  std::string pendingLevel_;
};

}  // namespace win
