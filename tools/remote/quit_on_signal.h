// Turns SIGINT, SIGTERM and SIGHUP into a clean QCoreApplication::quit(),
// through a self-pipe watched by a QSocketNotifier, so that everything is
// torn down normally (the --link symlink included).
#pragma once

#include <QObject>

class QSocketNotifier;

namespace irlpt::remote {

class QuitOnSignal : public QObject {
    Q_OBJECT
public:
    // Needs a QCoreApplication. Only one may exist.
    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;

    // The last signal that asked us to quit, 0 if none.
    int lastSignal() const { return last_; }

private:
    void readPipe();
    QSocketNotifier* notifier_ = nullptr;
    int last_ = 0;
};

}  // namespace irlpt::remote
