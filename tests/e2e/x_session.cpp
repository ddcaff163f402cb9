// SPDX-License-Identifier: GPL-3.0-or-later
#include "x_session.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>

#include "test_pty.h"

namespace irlpt::e2e {
namespace {

quint32 BigEndian32(const uchar* p) {
  return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

}  // namespace

bool XSession::toolsInstalled() {
  return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() &&
         !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

XSession::XSession() {
  if (!fbDir_.isValid()) {
    error_ = QStringLiteral("no temporary folder for the frame buffer");
    return;
  }
  xvfb_.setProcessChannelMode(QProcess::SeparateChannels);
  // A display number well away from the low ones other X servers (and
  // programs that take such a server for granted) use; -displayfd reports it
  // once the server accepts clients, and the server ends at once if the
  // number is taken. -noreset: the server keeps its frame buffer file when
  // the last client goes, as the program is started twice.
  for (int attempt = 0; attempt < 20 && display_.isEmpty(); ++attempt) {
    const QString number = QString::number(QRandomGenerator::global()->bounded(100, 900));
    xvfb_.start(QStringLiteral("Xvfb"),
                {QLatin1Char(':') + number, QStringLiteral("-displayfd"), QStringLiteral("1"),
                 QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x768x24"),
                 QStringLiteral("-noreset"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                 QStringLiteral("-fbdir"), fbDir_.path()});
    if (!xvfb_.waitForStarted(10000)) {
      error_ = QStringLiteral("Xvfb does not start: ") + xvfb_.errorString();
      return;
    }
    while (!xvfb_.canReadLine() && xvfb_.state() == QProcess::Running) xvfb_.waitForReadyRead(100);
    if (xvfb_.canReadLine()) {
      display_ = QLatin1Char(':') + QString::fromLatin1(xvfb_.readLine()).trimmed();
    } else {
      error_ = QString::fromLocal8Bit(xvfb_.readAllStandardError());
      xvfb_.waitForFinished(2000);
    }
  }
  if (display_.isEmpty()) {
    error_ = QStringLiteral("Xvfb found no free display: ") + error_;
    return;
  }
  error_.clear();

  // The frame buffer as an X window dump: a big-endian header, a colour map,
  // then the pixels.
  fbFile_.setFileName(fbDir_.filePath(QStringLiteral("Xvfb_screen0")));
  if (!fbFile_.open(QIODevice::ReadOnly)) {
    error_ = QStringLiteral("no frame buffer file: ") + fbFile_.errorString();
    return;
  }
  fbSize_ = fbFile_.size();
  const uchar* map = fbFile_.map(0, fbSize_);
  if (!map || fbSize_ < 100) {
    error_ = QStringLiteral("frame buffer file cannot be mapped");
    return;
  }
  auto field = [&](int n) { return BigEndian32(map + 4 * n); };
  const quint32 headerSize = field(0), bitsPerPixel = field(11), ncolours = field(19);
  width_ = static_cast<int>(field(4));
  height_ = static_cast<int>(field(5));
  bytesPerLine_ = static_cast<int>(field(12));
  pixels_ = headerSize + 12 * static_cast<qint64>(ncolours);
  // 24-bit colour in 32-bit pixels, least significant byte first (blue).
  if (field(1) != 7 || bitsPerPixel != 32 || field(7) != 0 ||
      pixels_ + static_cast<qint64>(bytesPerLine_) * height_ > fbSize_) {
    error_ = QStringLiteral("unexpected frame buffer layout");
    return;
  }
  fb_ = map;
}

XSession::~XSession() {
  if (xvfb_.state() != QProcess::NotRunning) {
    xvfb_.terminate();
    if (!xvfb_.waitForFinished(5000)) {
      xvfb_.kill();
      xvfb_.waitForFinished(2000);
    }
  }
}

QProcessEnvironment XSession::environment() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display_);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  // The windows are laid out in twips; at 96 dpi a pixel is 15 twips.
  env.insert(QStringLiteral("QT_FONT_DPI"), QStringLiteral("96"));
  for (const char* v :
       {"WAYLAND_DISPLAY", "XAUTHORITY", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
        "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING"})
    env.remove(QString::fromLatin1(v));
  return env;
}

QString XSession::xdotool(const QStringList& args, int* rc) const {
  QProcess p;
  p.setProcessEnvironment(environment());
  p.start(QStringLiteral("xdotool"), args);
  const bool finished = p.waitForStarted(5000) && p.waitForFinished(10000);
  if (!finished) {
    p.kill();
    p.waitForFinished(2000);
  }
  if (rc) *rc = finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

unsigned long XSession::window(const QString& name) const {
  const QString ids =
      xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
               QLatin1Char('^') + QRegularExpression::escape(name) + QLatin1Char('$')});
  return ids.isEmpty() ? 0 : ids.split(u'\n').front().toULong();
}

unsigned long XSession::waitForWindow(const QString& name, int ms) const {
  unsigned long w = 0;
  irlpt::test::WaitFor([&] { return (w = window(name)) != 0; }, ms);
  return w;
}

bool XSession::waitUntilGone(const QString& name, int ms) const {
  return irlpt::test::WaitFor([&] { return window(name) == 0; }, ms);
}

QPoint XSession::position(unsigned long window) const {
  const QString out = xdotool({QStringLiteral("getwindowgeometry"), QString::number(window)});
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("Position: (-?\\d+),(-?\\d+)")).match(out);
  return m.hasMatch() ? QPoint(m.captured(1).toInt(), m.captured(2).toInt()) : QPoint(-1, -1);
}

void XSession::click(unsigned long window, QPoint at) const {
  xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window),
           QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
           QStringLiteral("1")});
}

QColor XSession::pixel(unsigned long window, QPoint at) const {
  const QPoint p = position(window) + at;
  if (!fb_ || p.x() < 0 || p.y() < 0 || p.x() >= width_ || p.y() >= height_) return {};
  const uchar* px = fb_ + pixels_ + static_cast<qint64>(p.y()) * bytesPerLine_ + 4 * p.x();
  return QColor(px[2], px[1], px[0]);
}

bool XSession::waitForPixel(unsigned long window, QPoint at, QColor colour, bool equal,
                            int ms) const {
  return irlpt::test::WaitFor(
      [&] {
        const QColor c = pixel(window, at);
        return c.isValid() && (c == colour) == equal;
      },
      ms);
}

}  // namespace irlpt::e2e
