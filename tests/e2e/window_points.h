// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the end-to-end tests click and look on the two windows, in pixels
// inside each window (the windows are laid out in twips; at 96 dpi one
// pixel is 15 twips).

#include <QColor>
#include <QPoint>
#include <QString>
#include <QtMath>

namespace irlpt::e2e {

inline QPoint Centre(int left, int top, int width, int height) {
  return {qRound((left + width / 2.0) / 15.0), qRound((top + height / 2.0) / 15.0)};
}

inline const QString kMainTitle = QStringLiteral("Upravlje sa IR na paralelnom portu");
inline const QString kCaptureTitle = QStringLiteral("Prezimanje kodova daljinskog upravljaca");
inline const QString kBoxTitle = QStringLiteral("irlpt");

// Main window.
inline const QPoint kSetup = Centre(120, 1800, 1095, 375);
inline const QPoint kInsideSetup{qRound(180 / 15.0), qRound(1860 / 15.0)};  // away from its text
inline QPoint MainCircle(int k) { return Centre(4680 - 600 * k, 1080, 495, 375); }

// Capture window: the list holds Dioda-0 .. Dioda-7 in eight equal rows.
inline QPoint ListEntry(int k) {
  return {qRound((240 + 855 / 2.0) / 15.0), qRound((1680 + 1620 * (2 * k + 1) / 16.0) / 15.0)};
}
// The right end of a row, where no text is: white unless the row is picked.
inline QPoint ListRowEnd(int k) { return {(240 + 855) / 15 - 6, ListEntry(k).y()}; }
inline const QPoint kPreuzmiKod = Centre(1200, 1920, 2055, 375);
inline const QPoint kPovratak = Centre(1560, 3480, 1215, 375);
inline QPoint CaptureCircle(int k) { return Centre(2640 - 360 * k, 1200, 375, 255); }

inline const QColor kWhite(255, 255, 255), kRed(255, 0, 0), kBlue(0, 0, 255),
    kSetupCyan(0, 255, 255);

}  // namespace irlpt::e2e
