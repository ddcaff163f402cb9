// SPDX-License-Identifier: GPL-3.0-or-later
#include "form2.h"

#include <QCoreApplication>

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>

namespace irlpt {

Form2::Form2(Learner& learner, SerialControl& comm, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      MSComm2(comm),
      learner_(learner) {
  setWindowTitle(QCoreApplication::translate("Form2", "Prezimanje kodova daljinskog upravljaca"));
  SetBackground(this, RGB(192, 255, 192));
  setFixedSize(Twips(this, 3420), Twips(this, 4260));

  Label1 = new QLabel(QCoreApplication::translate("Form2", "PREUZIMANJE KODOVA "), this);
  Label1->setGeometry(TwipsRect(this, 240, 240, 2655, 255));
  Label1->setFont(PickFont({"MS Sans Serif", "Liberation Sans", "DejaVu Sans"}, 9.75, QFont::Bold));
  Label1->setStyleSheet(QStringLiteral("color: rgb(0, 64, 0);"));

  for (int k = 0; k < kChannels; ++k) {
    Label2[k] = new QLabel(QStringLiteral("D%1").arg(k), this);
    Label2[k]->setGeometry(TwipsRect(this, 2760 - 360 * k, 840, 255, 255));
    Shape1[k] = new ShapeControl(kNotCaptured, this);
    Shape1[k]->setGeometry(TwipsRect(this, 2640 - 360 * k, 1200, 375, 255));
  }

  List1 = new QListWidget(this);
  List1->setGeometry(TwipsRect(this, 240, 1680, 855, 1620));
  List1->setFont(PickFont({"MS Sans Serif", "Liberation Sans", "DejaVu Sans"}, 8.25, QFont::Bold));
  List1->setStyleSheet(
      QStringLiteral("QListWidget { background: rgb(255, 255, 255); color: "
                     "rgb(255, 0, 0); }"));
  connect(List1, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { List1_Click(List1->row(item)); });
  // Picking by keyboard counts as a click too; merely focusing the list
  // (which moves its current row without selecting) does not.
  connect(List1, &QListWidget::itemSelectionChanged, this, [this] {
    const QList<QListWidgetItem*> picked = List1->selectedItems();
    if (loaded_ && !picked.isEmpty()) List1_Click(List1->row(picked.first()));
  });

  Command1 = new QPushButton(QCoreApplication::translate("Form2", "Preuzmi kod"), this);
  Command1->setGeometry(TwipsRect(this, 1200, 1920, 2055, 375));
  SetButtonColour(Command1, RGB(255, 192, 255));
  connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);

  Text2 = new QLineEdit(this);
  Text2->setGeometry(TwipsRect(this, 1440, 2520, 1455, 360));
  Text2->setFont(PickFont({"MS Sans Serif", "Liberation Sans", "DejaVu Sans"}, 9.75));

  Command2 = new QPushButton(QCoreApplication::translate("Form2", "Povratak"), this);
  Command2->setGeometry(TwipsRect(this, 1560, 3480, 1215, 375));
  SetButtonColour(Command2, RGB(255, 192, 192));

  connect(&MSComm2, &SerialControl::OnComm, this, &Form2::MSComm2_OnComm);
}

void Form2::Load() {
  Command1->setEnabled(false);
  List1->clear();
  for (int k = 0; k < kChannels; ++k) {
    List1->addItem(QCoreApplication::translate("Form2", "Dioda-%1").arg(k));
    List1->item(k)->setToolTip(PlainToolTip(names[k]));
  }
  List1->setCurrentRow(-1);
  Text2->clear();
  for (ShapeControl* s : Shape1) s->setFillColor(kNotCaptured);
  pressAwaited_ = true;
  loaded_ = true;
}

void Form2::Unload() {
  loaded_ = false;
  hide();
}

void Form2::Inicijalizacija() {
  if (!loaded_) Load();
  MSComm2.setPortOpen(true);
}

void Form2::List1_Click(int row) {
  izbor = row;
  Command1->setEnabled(true);
  pressAwaited_ = true;
}

void Form2::Command1_Click() {
  Text2->clear();
  pressAwaited_ = true;
}

void Form2::MSComm2_OnComm() {
  // No second event while this one waits on its box: what arrives meanwhile
  // is read by the loop below once the box is answered.
  if (inOnComm_) return;
  inOnComm_ = true;
  if (MSComm2.CommEvent() == SerialControl::comEvReceive) {
    // One box per awaited press: the box answers the press that a pick, a
    // click on "Preuzmi kod" or opening the window readies. What arrives
    // after it is only read into the field. A person learning codes picks or
    // arms before each press, so each press still gives its box; a receiver
    // that sends all the time cannot follow every OK with a new box and keep
    // the person from "Povratak" and the frame's close button.
    if (pressAwaited_) {
      pressAwaited_ = false;
      QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(),
                      QCoreApplication::translate("Form2", " %1 Primljen je karakter !!!")
                          .arg(MSComm2.RThreshold()),
                      QMessageBox::Ok, this);
      box.exec();
      // The box is modal: only the program's ending (a signal closes the
      // main window, which unloads this one, and then every window) takes
      // the window away under it. Ending writes nothing, so a box not
      // answered by the person while the window stayed stores nothing.
      if (!loaded_ || !box.clickedButton()) {
        inOnComm_ = false;
        return;
      }
    }
    if (MSComm2.deliversWholeCodes()) {
      // One whole key per event: it becomes the code. Keys pressed while the
      // box was up wait for their own event.
      if (MSComm2.InBufferCount() > 0) Text2->setText(BytesToText(MSComm2.Input()));
    } else {
      Code text = TextToBytes(Text2->text());
      while (MSComm2.InBufferCount() > 0) text += MSComm2.Input();
      Text2->setText(BytesToText(text));
    }
  }
  inOnComm_ = false;

  const Code code = TextToBytes(Text2->text());
  if (code.empty()) return;
  const int k = channel();
  if (!learner_.mayCapture(k)) return;
  Command1->setEnabled(false);
  Shape1[k]->setFillColor(kCaptured);
  learner_.capture(k, code);
}

void Form2::closeEvent(QCloseEvent* e) {
  QWidget::closeEvent(e);
  if (loaded_) emit closedByFrame();
}

}  // namespace irlpt
