#include "switcher.h"

namespace irlpt {

Switcher::Switcher(Form1& form1, Form2& form2, CodeFile& codeFile, QObject* parent)
    : QObject(parent), form1_(form1), form2_(form2), codeFile_(codeFile) {
  connect(form1_.Command1, &QPushButton::clicked, this, &Switcher::Setup);
  connect(form2_.Command2, &QPushButton::clicked, this, &Switcher::Povratak);
  connect(&form2_, &Form2::closedByFrame, this, &Switcher::Povratak);
  connect(&form1_, &Form1::closing, this, &Switcher::shutDown);
}

void Switcher::Setup() {
  if (form2_.loaded()) {  // already open: just bring it forward
    form2_.raise();
    form2_.activateWindow();
    return;
  }
  form1_.MSComm1.setPortOpen(false);
  form2_.Inicijalizacija();
  const QRect main = form1_.frameGeometry();
  form2_.move(main.x() + main.width() + Twips(&form1_, 3), main.y());
  form2_.show();
}

void Switcher::unloadCapture() {
  form2_.MSComm2.setPortOpen(false);
  form2_.Unload();
}

void Switcher::Povratak() {
  if (!form2_.loaded()) return;
  unloadCapture();
  form1_.show();
  form1_.Inicijalizacija();
  codeFile_.Close();
}

void Switcher::shutDown() {
  if (!form2_.loaded()) return;
  unloadCapture();
  codeFile_.Close();
}

}  // namespace irlpt
