#include "tarvik/entry/EntryFields.h"

#include "common/country/Calculations.h"
#include "tarvik/entry/KeyRules.h"

#include <vector>

namespace tarvik::entry {

namespace {

// Shift+Tab's way round, from the call: the sent fields, then the received ones from the right.
std::vector<EntryField> BackwardRing(const FieldsShown &shown) {
    std::vector<EntryField> ring{EntryField::Call};
    if (shown.numTX)
        ring.push_back(EntryField::NumTX);
    ring.push_back(EntryField::RstTX);
    if (shown.locator)
        ring.push_back(EntryField::Locator);
    ring.push_back(EntryField::NumRX);
    ring.push_back(EntryField::RstRX);
    return ring;
}

} // namespace

EntryField TabTarget(EntryField from, bool backwards, const FieldsShown &shown) {
    if (backwards) {
        const std::vector<EntryField> ring = BackwardRing(shown);
        for (size_t i = 0; i < ring.size(); ++i)
            if (ring[i] == from)
                return ring[(i + 1) % ring.size()];
        return EntryField::Call;
    }
    switch (from) {
    case EntryField::Call:
        return EntryField::RstRX;
    case EntryField::RstRX:
        return EntryField::NumRX;
    case EntryField::NumRX:
        return shown.locator ? EntryField::Locator : EntryField::Call;
    case EntryField::Locator:
    case EntryField::RstTX:
    case EntryField::NumTX:
        break;
    }
    return EntryField::Call;
}

std::optional<ExchangeFault> CheckExchange(const ExchangeTyped &typed) {
    // Short enough for the status line.
    const QString range = typed.phone ? QStringLiteral("11-59") : QStringLiteral("111-599");
    const auto report = [&](const char *which) {
        return "RST " + QLatin1String(which) + " must be " + range;
    };
    if (!ReportFits(typed.rstRX, typed.phone))
        return ExchangeFault{EntryField::RstRX, report("received")};
    if (!ReportFits(typed.rstTX, typed.phone))
        return ExchangeFault{EntryField::RstTX, report("sent")};
    if (typed.locatorShown && !typed.locator.isEmpty() &&
        (typed.locator.size() != 6 || !Calculations::CheckLocatorIsValid(typed.locator)))
        return ExchangeFault{EntryField::Locator, QStringLiteral("Locator must be whole (JO62QM)")};
    return std::nullopt;
}

} // namespace tarvik::entry
