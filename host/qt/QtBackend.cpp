#include "host/qt/QtBackend.h"

#include "host/forms/Forms.h"
#include "host/forms/internal/FormsBackend.h"
#include "host/qt/internal/QtAppearance.h"
#include "host/qt/internal/QtCompactStyle.h"
#include "host/qt/internal/QtFormPeer.h"
#include "host/system/Exceptions.h"

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <vector>

namespace QnHost {

namespace {
class TQtBackend final : public TFormsBackend {
public:
  void Start() override;
  void AttachForm(TForm* Form) override;
  void RunMessageLoop() override;
  void QuitMessageLoop() override;
  void Stop();

private:
  // At exit, for a program that did not stop the backend: lets every form go without touching
  // Qt, whose own clean-up runs in the same exit handlers; the widgets stay to the end.
  static void AbandonAtExit();

  bool FStarted = false;
  QApplication* FOwnApplication = nullptr;
  std::vector<std::unique_ptr<TQtFormPeer>> FForms;
};

// Never freed: forms may still ask for it while the process ends.
TQtBackend& Backend() {
  static TQtBackend* const Instance = new TQtBackend;
  return *Instance;
}

void TQtBackend::Start() {
  if (FStarted) return;
  if (!QCoreApplication::instance()) {
    static int Argc = 1;
    static char Name[] = "qnpins";
    static char* Argv[] = {Name, nullptr};
    FOwnApplication = new QApplication(Argc, Argv);
  } else if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    throw Exception("The Qt backend needs a QApplication, not a plain core application");
  }
  QApplication::setQuitOnLastWindowClosed(false); // the main form's closing ends the loop
  RegisterFallbackFaces();
  QApplication::setStyle(new TQtCompactStyle);
  static const bool AbandonRegistered = std::atexit(AbandonAtExit) == 0;
  (void)AbandonRegistered;
  FStarted = true;
}

void TQtBackend::AttachForm(TForm* Form) {
  Start();
  FForms.push_back(std::make_unique<TQtFormPeer>(Form, [this](TQtFormPeer* Peer) {
    std::erase_if(FForms, [Peer](const auto& Owned) { return Owned.get() == Peer; });
  }));
}

void TQtBackend::RunMessageLoop() {
  Start();
  QApplication::exec();
}

void TQtBackend::QuitMessageLoop() {
  if (FStarted) QCoreApplication::exit(0);
}

void TQtBackend::Stop() {
  if (FormsBackend() == this) SetFormsBackend(nullptr);
  FForms.clear(); // each peer lets its control go and queues its widget for deletion
  if (QCoreApplication::instance())
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  delete FOwnApplication;
  FOwnApplication = nullptr;
  FStarted = false;
}

void TQtBackend::AbandonAtExit() {
  TQtBackend& Self = Backend();
  if (FormsBackend() == &Self) SetFormsBackend(nullptr);
  for (auto& Form : Self.FForms)
    Form->Abandon();
  Self.FForms.clear();
}
} // namespace

void UseQtBackend() {
  SetFormsBackend(&Backend());
}

void StopQtBackend() {
  Backend().Stop();
}

QWidget* WidgetOf(const TControl* Control) {
  auto* Peer = dynamic_cast<TQtControlPeer*>(Control->Peer());
  return Peer ? Peer->Widget() : nullptr;
}

} // namespace QnHost
