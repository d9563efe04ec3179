// TFormsBackend: the window toolkit behind the forms. A program or GUI test that opens windows
// installs one; without one the forms run headless and TApplication::Run returns at once.
#pragma once

namespace QnHost {

class TForm;

class TFormsBackend {
public:
  // Prepares the toolkit; attaching a form does it too when it has not been done.
  virtual void Start() = 0;
  // Makes the peers of a form about to be shown: its window and one widget per control.
  virtual void AttachForm(TForm* Form) = 0;
  // Runs the toolkit's message loop until QuitMessageLoop is called.
  virtual void RunMessageLoop() = 0;
  virtual void QuitMessageLoop() = 0;

protected:
  ~TFormsBackend() = default;
};

// Installs the backend (null removes it); forms shown afterwards get their windows from it.
void SetFormsBackend(TFormsBackend* Backend);
TFormsBackend* FormsBackend();

} // namespace QnHost
