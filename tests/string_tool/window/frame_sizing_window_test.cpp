// The frame keeps the one size its layout has, whatever the mouse does to
// it: no border to drag, no maximise box, a double click on the caption
// changes nothing. The test runs twice: on the bare display, and in a desktop
// whose windows Wine itself manages, as a window manager would.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "quillmend_under_test.h"
#include "window_driver.h"

namespace window_driver {
namespace {

// Moves the mouse to the screen point, presses the left button, moves it by
// the offset and lets go, as a drag does.
void DragWithMouse(POINT from, POINT by) {
  const int width = GetSystemMetrics(SM_CXSCREEN) - 1;
  const int height = GetSystemMetrics(SM_CYSCREEN) - 1;
  const auto at = [&](int x, int y, DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = x * 65535 / width;
    input.mi.dy = y * 65535 / height;
    input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | flags;
    return input;
  };
  INPUT inputs[] = {at(from.x, from.y, 0), at(from.x, from.y, MOUSEEVENTF_LEFTDOWN),
                    at(from.x + by.x / 2, from.y + by.y / 2, 0), at(from.x + by.x, from.y + by.y, 0),
                    at(from.x + by.x, from.y + by.y, MOUSEEVENTF_LEFTUP)};
  for (INPUT& input : inputs) {
    SendInput(1, &input, sizeof input);
    Sleep(30);  // the system takes the steps of a drag apart only with time between them
  }
}

void DoubleClickAt(POINT point) {
  SetCursorPos(point.x, point.y);
  for (int click = 0; click < 2; ++click) {
    INPUT press[2] = {};
    press[0].type = press[1].type = INPUT_MOUSE;
    press[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    press[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, press, sizeof(INPUT));
  }
}

std::string DescribeFrame(HWND frame) { return Describe(ScreenRect(frame)) + (IsZoomed(frame) ? " zoomed" : ""); }

TEST(QuillmendFrameSizing, TheMouseFindsNoBorderToDragAndNoWayToMaximise) {
  QuillmendUnderTest quillmend;
  ASSERT_TRUE(quillmend.ready());
  HWND frame = quillmend.frame();
  ASSERT_TRUE(WaitUntil([&] {
    SetForegroundWindow(frame);
    return GetForegroundWindow() == frame;
  }));
  const RECT fitted = ScreenRect(frame);

  // Every edge and corner is a plain border, not one that sizes the frame.
  const LONG middleX = (fitted.left + fitted.right) / 2, middleY = (fitted.top + fitted.bottom) / 2;
  const POINT edges[] = {{fitted.left, middleY},      {fitted.right - 1, middleY}, {middleX, fitted.bottom - 1},
                         {fitted.left, fitted.top},   {fitted.right - 1, fitted.bottom - 1},
                         {fitted.left, fitted.bottom - 1}, {fitted.right - 1, fitted.top}};
  for (const POINT& edge : edges) {
    const auto hit = Ask(frame, WM_NCHITTEST, 0, MAKELPARAM(edge.x, edge.y));
    ASSERT_TRUE(hit.has_value());
    EXPECT_FALSE(*hit >= HTLEFT && *hit <= HTBOTTOMRIGHT) << "hit " << *hit << " at " << edge.x << "," << edge.y;
  }

  // Dragging the bottom right corner leaves the size as it was.
  DragWithMouse({fitted.right - 1, fitted.bottom - 1}, {120, 90});
  ASSERT_TRUE(Ask(frame, WM_NULL));
  const RECT dragged = ScreenRect(frame);
  EXPECT_EQ(dragged.right - dragged.left, fitted.right - fitted.left) << DescribeFrame(frame);
  EXPECT_EQ(dragged.bottom - dragged.top, fitted.bottom - fitted.top) << DescribeFrame(frame);

  // A double click on the caption, which maximises a frame that may be, and
  // the system menu's maximise command leave it fitted.
  const RECT before = ScreenRect(frame);
  DoubleClickAt({(before.left + before.right) / 2, before.top + GetSystemMetrics(SM_CYCAPTION) / 2});
  ASSERT_TRUE(Ask(frame, WM_NULL));
  PostMessageA(frame, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  ASSERT_TRUE(Ask(frame, WM_NULL));
  EXPECT_TRUE(WaitUntil([&] {
    const RECT now = ScreenRect(frame);
    return !IsZoomed(frame) && now.right - now.left == fitted.right - fitted.left &&
           now.bottom - now.top == fitted.bottom - fitted.top;
  })) << DescribeFrame(frame);
  EXPECT_TRUE(IsWindowVisible(quillmend.dialog()));
  EXPECT_TRUE(TakeScreenshot(std::string(QUILLMEND_SCREENSHOT_FOLDER) + "/quillmend_after_sizing.png"));
  EXPECT_EQ(quillmend.ExitWithButton(), 1);
}

}  // namespace
}  // namespace window_driver
