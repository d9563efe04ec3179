// The hook through which a source or sink leaves a placeholder behind when the pin at the other
// end goes with its designed form. Placeholders belong to the persistence layer, above this one;
// the framework's start sets the factory.
#pragma once

#include "pins/links/QnBasicPin.h"

#include <string>

// Makes a placeholder of Root that stands for the pin of the stored names, as the end of a link of
// type AType; CreatedFrom names the pin that keeps the link.
using TQnPlaceholderFactory = TQnBasicPin* (*)(QnHost::TComponent* Root, TQnPinType AType,
                                               const std::string& IdentName,
                                               const std::string& DisplayName,
                                               const std::string& CreatedFrom);

void SetQnPlaceholderFactory(TQnPlaceholderFactory Factory);

// A new placeholder, or null when no factory is set (before the framework's start).
TQnBasicPin* MakeQnPlaceholder(QnHost::TComponent* Root, TQnPinType AType,
                               const std::string& IdentName, const std::string& DisplayName,
                               const std::string& CreatedFrom);
