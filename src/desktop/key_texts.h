#pragma once

#include <string>

#include "app/key_store.h"
#include "desktop/desktop_view.h"

namespace vendral::desktop {

// The words of the application keys as both windows say them (UTF-8). None of them holds a secret.

// Where an entry stands: "第2行", or "第1行第3项" on a line of several.
std::string KeyEntryPlace(const app::KeyEntry& entry);
// What is wrong with an entry; empty when it is a usable pair.
std::string KeyProblemText(const app::KeyEntry& entry);
// Why a source gave no usable pair: which file or address, and what it held or answered; empty when
// it gave some.
std::string KeySourceFailureText(const app::KeyLoad& load);

// The collection page's notice for `usable` pairs; empty when they are enough.
std::string KeysMissingNotice(size_t usable);
// The log's line at start when the keys are too few: that they are, why, and where to set them.
std::string KeysMissingLogLine(const app::KeyLoad& load, const std::string& keyFile);
// The log's warning when the keys file may be read by other users.
std::string KeyFileExposedLogLine(const std::string& file);
// "生成数据包" without enough keys: the question whose "打开密钥页面" opens the key page.
TwoWayQuestion KeysMissingQuestion(size_t usable);

}  // namespace vendral::desktop
