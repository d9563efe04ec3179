// The demonstration form made in code: the twelve demo components at the stored form's places,
// with its captions and states, their pins linked in code as the stored form links them.
#pragma once

namespace QnHost {
class TForm;
} // namespace QnHost

// A new form named Form1, not shown yet; the caller frees it.
QnHost::TForm* MakeDemoFormInCode();
