#pragma once
// The base of the message ports of helper programs: no progress window, no
// file choices, no event loop. A helper says how it answers messages.
#include "frame/UiPort.h"

namespace qwtest {

class HelperPort : public qw::UiPort {
public:
    void progressOpen(const QString&, bool) override {}
    void progressLine(const QString&) override {}
    void progressClose() override {}
    bool progressCancelled() override { return false; }
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
    void processEvents() override {}
};

} // namespace qwtest
