// The entry line's fields as the operator meets them: where Tab leads, and what keeps a QSO
// from being stored on Return. The rules are tarvik/entry's (EntryFields).
#include "tarvik/mainwindow/EntryPanel.h"

#include "common/country/ContestTypes.h"
#include "common/country/DXCC.h"
#include "framework/core/Clock.h"
#include "tarvik/contest/ContestDescription.h"
#include "tarvik/contest/Plugin.h"
#include "tarvik/contest/RowBuilder.h"
#include "tarvik/contest/Scoring.h"
#include "tarvik/core/MainState.h"
#include "tarvik/entry/EntryFields.h"
#include "tarvik/entry/EntryTexts.h"
#include "tarvik/entry/Esm.h"
#include "tarvik/entry/KeyRules.h"
#include "tarvik/logging/NewQso.h"

#include "framework/gui/Accessible.h"

namespace tarvik {

fw::TextField *EntryPanel::FieldControl(entry::EntryField field) const {
    using F = entry::EntryField;
    switch (field) {
    case F::Call:
        return EditCall;
    case F::RstRX:
        return EditrstRX;
    case F::NumRX:
        return EditNumRX;
    case F::Locator:
        return EditRxLocator;
    case F::RstTX:
        return EditrstTX;
    case F::NumTX:
        return EditNumTX;
    }
    return EditCall;
}

void EntryPanel::TabFrom(fw::TextField *from, bool backwards) {
    using F = entry::EntryField;
    // A report that does not fit the mode keeps the keyboard, as when it is left otherwise;
    // nothing typed next goes into another field meanwhile.
    const QString mode = ModeText();
    if ((from == EditrstRX || from == EditrstTX) && !ReportTextFits(from->Text(), mode)) {
        fw::Beep();
        from->SetSelStart(0);
        from->SetSelLength(ReportRuleOf(mode).value_or(ReportRule()).length);
        return;
    }
    F field = F::Call;
    for (const F f : {F::Call, F::RstRX, F::NumRX, F::Locator, F::RstTX, F::NumTX})
        if (FieldControl(f) == from)
            field = f;
    entry::FieldsShown shown;
    shown.locator = EditRxLocator->isVisibleTo(EditRxLocator->window());
    shown.numTX = EditNumTX->isVisibleTo(EditNumTX->window()) && !EditNumTX->ReadOnly();
    fw::TextField *to = FieldControl(entry::TabTarget(field, backwards, shown));
    to->SetFocus();
    to->SelectAll();
}

void EntryPanel::NameFields() {
    EditCall->setAccessibleName(entry::kCallName);
    EditrstTX->setAccessibleName(entry::kRstSentName);
    EditrstRX->setAccessibleName(entry::kRstReceivedName);
    EditRxLocator->setAccessibleName(entry::kLocatorName);
    ListHistory->setAccessibleName(QStringLiteral("QSOs with the call"));
    ListPrevQSO->setAccessibleName(QStringLiteral("Worked before by band and mode"));
    // The clock keeps its name, so that a screen reader does not read out every second; the
    // date and the minute are its description.
    StaticDate->setAccessibleName(QStringLiteral("UTC date"));
    StaticTime->setAccessibleName(QStringLiteral("UTC time"));
    PopBand->setAccessibleName(QStringLiteral("Band"));
    PopMode->setAccessibleName(QStringLiteral("Mode"));
}

void EntryPanel::NameExchangeFields(const ContestType &contest) {
    entry::ExchangeNames names{QString::fromLatin1(contest.rxName), QString::fromLatin1(contest.txName)};
    if (!contest.builtin) {
        const Plugin::Rules &r = Plugin::Model();
        names = entry::DefinitionExchangeNames(r.RxNumberType, r.RXFixedName, r.TxNumberType, r.TXFixedName);
    }
    EditNumRX->setAccessibleName(names.rx);
    EditNumTX->setAccessibleName(names.tx);
}

namespace {

entry::EntryField FieldOf(QsoPart part) {
    switch (part) {
    case QsoPart::Exchange:
        return entry::EntryField::NumRX;
    case QsoPart::Locator:
        return entry::EntryField::Locator;
    case QsoPart::SentExchange:
        return entry::EntryField::NumTX;
    case QsoPart::RstSent:
        return entry::EntryField::RstTX;
    case QsoPart::RstReceived:
        return entry::EntryField::RstRX;
    default:
        break;
    }
    return entry::EntryField::Call;
}

} // namespace

void EntryPanel::RefuseField(entry::EntryField which, const QString &reason) {
    fw::Beep();
    ShowStatus(reason, entry::kRed);
    refusalShown_ = true;
    fw::TextField *field = FieldControl(which);
    field->SetFocus();
    field->SelectAll();
    fw::Announce(field, reason);
}

void EntryPanel::RefuseQso(const QsoFault &fault) {
    RefuseField(FieldOf(fault.part), fault.reason);
}

QString EntryPanel::TwoWayNoteNow() {
    if (EditNumRX->Text().trimmed().isEmpty())
        return QString();
    const ContestContext ctx =
        DerivationContext(state_.contest.PluginContest ? int(kDefinitionFile) : state_.contest.ContestIdx,
                          state_.own.DL, state_.own.MyCnt);
    const QString mode = ModeText();
    const Country typed = DXCC::GetDXCC(EditCall->Text().toUpper(), fw::Now());
    const ExchangeForm &form =
        DescriptionOf(ctx, host_.LogScoring().Definition()).Received(ctx, typed.DXCC, mode);
    return TwoWayNote(form, EditNumRX->Text(), entry::IsPhone(mode));
}

bool EntryPanel::ExchangeReady() {
    const ContestContext ctx =
        DerivationContext(state_.contest.PluginContest ? int(kDefinitionFile) : state_.contest.ContestIdx,
                          state_.own.DL, state_.own.MyCnt);
    const DefinitionRules *definition = host_.LogScoring().Definition();
    const QString mode = ModeText();
    const bool phone = entry::IsPhone(mode);
    // The exchange the other station sends follows from its country.
    const Country typed = DXCC::GetDXCC(EditCall->Text().toUpper(), fw::Now());
    const ExchangeForm &form = DescriptionOf(ctx, definition).Received(ctx, typed.DXCC, mode);
    // A report typed before the exchange goes to the report, a part of the call to the call
    // (first: the call's check may fill in an exchange), and the words stay apart.
    // In a contest of locators the words count whichever of the two fields they were typed into.
    const bool locators = state_.contest.Caps().locator;
    const entry::SerialAndLocator both =
        locators ? entry::ReadSerialAndLocator(form, EditNumRX->Text(), EditRxLocator->Text(), phone)
                 : entry::SerialAndLocator{ReadReceived(form, EditNumRX->Text(), phone), {}};
    const ExchangeRead &read = both.read;
    if (read.changed) {
        if (!read.callSuffix.isEmpty())
            EditCall->SetText(EditCall->Text() + read.callSuffix);
        if (read.report)
            EditrstRX->SetText(*read.report);
        EditNumRX->SetText(read.exchange);
        if (locators)
            EditRxLocator->SetText(both.locator);
    }

    entry::ExchangeTyped fields;
    fields.rstRX = EditrstRX->Text();
    fields.rstTX = EditrstTX->Text();
    fields.locator = EditRxLocator->Text();
    fields.locatorShown = EditRxLocator->isVisibleTo(EditRxLocator->window());
    fields.locatorRequired = state_.contest.Caps().locator;
    fields.mode = mode;
    if (const std::optional<entry::ExchangeFault> fault = entry::CheckExchange(fields)) {
        RefuseField(fault->field, fault->reason);
        return false;
    }
    const logging::EntryValues e = Values();
    const Country country = DXCC::GetDXCC(e.call.toUpper(), fw::Now());
    const QString stamp =
        logging::QsoTimeStamp(fw::Now(), state_.times.utcOffset, state_.times.ServerTimeOffset);
    if (const std::optional<QsoFault> fault =
            logging::EntryFault(e, ctx, definition, country, state_.own.station, state_.own.op, stamp)) {
        RefuseQso(*fault);
        return false;
    }
    return true;
}

} // namespace tarvik
