// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A private X server (Xvfb) for driving the real windows: xdotool finds and
// clicks them, and the screen is read straight from Xvfb's frame buffer file
// (-fbdir), so a test can wait for what a user would see.

#include <QColor>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace irlpt::e2e {

class XSession {
 public:
  // Whether Xvfb and xdotool are installed.
  static bool toolsInstalled();

  // Starts Xvfb on a free display number.
  XSession();
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  bool ok() const { return fb_ != nullptr; }
  const QString& error() const { return error_; }
  const QString& display() const { return display_; }

  // An environment for a Qt program on this display at 96 dpi.
  QProcessEnvironment environment() const;

  // Runs xdotool; returns its stdout, trimmed. `rc` gets its exit status.
  QString xdotool(const QStringList& args, int* rc = nullptr) const;

  // The first mapped window whose whole name is `name`, or 0.
  unsigned long window(const QString& name) const;
  // Waits up to `ms` for it.
  unsigned long waitForWindow(const QString& name, int ms = 10000) const;
  bool waitUntilGone(const QString& name, int ms = 10000) const;

  // Top-left corner of a window on the screen (no window manager: no frame).
  QPoint position(unsigned long window) const;
  // A left click at window-relative pixel coordinates.
  void click(unsigned long window, QPoint at) const;
  // The colour on screen at window-relative pixel coordinates.
  QColor pixel(unsigned long window, QPoint at) const;
  // Waits up to `ms` until that pixel has the colour (or, with `equal`
  // false, any other colour).
  bool waitForPixel(unsigned long window, QPoint at, QColor colour, bool equal = true,
                    int ms = 10000) const;

 private:
  QTemporaryDir fbDir_;
  QProcess xvfb_;
  QString display_;
  QString error_;
  QFile fbFile_;
  const uchar* fb_ = nullptr;
  qint64 fbSize_ = 0;
  qint64 pixels_ = 0;  // offset of the first pixel
  int width_ = 0, height_ = 0, bytesPerLine_ = 0;
};

}  // namespace irlpt::e2e
