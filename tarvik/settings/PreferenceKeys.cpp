/*
 * Builds the table that ties each stored key to a type, a group, a default and a function that
 * finds its member in a Preferences. MakeTable fills a Table builder row by row, and
 * PreferenceKeys keeps the result for the life of the program. Reading and writing then loop over
 * the rows and go through Get and Set, which reach the member through PrefKey::At. The constructor
 * of Preferences takes its defaults from here too, so a new number or flag member without a row
 * starts uninitialized.
 */
#include "tarvik/settings/PreferenceKeys.h"

namespace tarvik {

namespace {

// The index goes unused; it is there so that Plain and Element both fit the function pointer
// PrefKey::field.
template <auto Member> PrefRef Plain(Preferences &p, int) {
    return &(p.*Member);
}
// The index is not checked, so a family's range must lie inside its member array: QRG has 41
// elements for keys 1 to 40.
template <auto Member> PrefRef Element(Preferences &p, int i) {
    return &(p.*Member)[i];
}

constexpr auto S = PrefType::String;
constexpr auto I = PrefType::Integer;
constexpr auto R = PrefType::Real;
constexpr auto B = PrefType::Boolean;

class Table {
public:
    void Group(PrefGroup g) { group_ = g; }
    // The default must hold the alternative that belongs to the type: Read in Preferences.cpp
    // takes it out with std::get, which throws on another one, and Set would ignore it. A Real row
    // therefore needs 0.0, not 0.
    template <auto M> void Add(const char *key, PrefType type, PrefValue deflt) {
        keys_.push_back(PrefKey{QString::fromLatin1(key), type, group_, std::move(deflt), &Plain<M>});
    }
    // stem + i for i = from .. to.
    template <auto M> void Family(const char *stem, int from, int to, PrefType type, const PrefValue &deflt) {
        for (int i = from; i <= to; ++i)
            AddElement<M>(stem, i, type, deflt);
    }
    // Message n and caption n, n = 1 .. 8, in turn.
    template <auto Text, auto Caption>
    void Messages(const char *textStem, const char *captionStem, const PrefValue &textDefault) {
        for (int n = 1; n <= 8; ++n) {
            AddElement<Text>(textStem, n, S, textDefault);
            // Captions default to empty even where the text has another default, as with VoiceFile
            // and its "None".
            AddElement<Caption>(captionStem, n, S, QString());
        }
    }
    // Moves the rows out, so it has to be the last call on a Table.
    std::vector<PrefKey> Take() { return std::move(keys_); }

private:
    template <auto M> void AddElement(const char *stem, int i, PrefType type, const PrefValue &deflt) {
        // The index is stored with the row because At hands it to Element later; rows made by Add
        // keep -1.
        keys_.push_back(
            PrefKey{QString::fromLatin1(stem) + QString::number(i), type, group_, deflt, &Element<M>, i});
    }
    std::vector<PrefKey> keys_;
    PrefGroup group_ = PrefGroup::General;
};

// Row order matters: Save writes in it and Load lists unreadable keys in it. A Group call holds
// for the rows after it until the next one, so a row moved across such a call is saved under
// another change flag.
std::vector<PrefKey> MakeTable() {
    using P = Preferences;
    Table t;
    t.Group(PrefGroup::General);
    t.Add<&P::AutoUTC>("AutoUTC", B, true);
    // Position 12 stands for an offset of 0 hours, as positions count from -12.
    t.Add<&P::UTCOffset>("UTCOffset", I, 12);
    t.Add<&P::Station>("Station", S, QStringLiteral("Station"));
    t.Add<&P::Op>("Op", S, QStringLiteral("op"));
    t.Add<&P::microHAMport>("microHAMport", S, QStringLiteral("None"));
    t.Add<&P::UseMHCW>("UseMHCW", B, false);
    t.Add<&P::UseMHRTTY>("UseMHRTTY", B, false);
    t.Add<&P::UseMHTRX>("UseMHTRX", B, false);
    t.Add<&P::UseMHAFSK>("UseMHAFSK", B, false);
    t.Add<&P::UseMHVoice>("UseMHVoice", B, false);
    t.Add<&P::UseMHPSK>("UseMHPSK", B, false);
    t.Add<&P::StartExchangeKey>("StartExchangeKey", S, QStringLiteral("+"));
    t.Add<&P::SunBelow>("SunBelow", I, 0);
    t.Add<&P::DistancesIn>("DistancesIn", I, 0);

    t.Group(PrefGroup::Trcvr);
    t.Family<&P::TuningStep>("TuningStep", 0, 5, S, QStringLiteral("Off"));
    t.Add<&P::TRCVRPortName>("TRCVRPortName", S, QString());
    t.Add<&P::TRCVRType>("TRCVRType", I, 0);
    t.Add<&P::TRCVRBaud>("TRCVRBaud", I, 8);
    t.Add<&P::TRCVRBits>("TRCVRBits", I, 3);
    t.Add<&P::TRCVRParity>("TRCVRParity", I, 0);
    t.Add<&P::TRCVRStopbits>("TRCVRStopbits", I, 0);
    t.Add<&P::TRCVRXon>("TRCVRXon", B, false);
    t.Add<&P::TRCVRRTS>("TRCVRRTS", B, false);
    t.Add<&P::TRCVRDTR>("TRCVRDTR", B, false);
    t.Add<&P::TRCVRUseCTS>("TRCVRUseCTS", B, false);
    t.Add<&P::TRCVRUseDTR>("TRCVRUseDTR", B, false);

    t.Group(PrefGroup::Cw);
    t.Add<&P::CWInterface>("CWInterface", I, 0);
    t.Add<&P::CWPortName>("CWPortName", S, QString());
    t.Add<&P::CheckDataTermReady>("CheckDataTermReady", B, false);
    t.Add<&P::CheckReqToSend>("CheckReqToSend", B, false);
    t.Add<&P::CheckUseDTR>("CheckUseDTR", B, false);
    t.Add<&P::CheckPaddleToneOnly>("CheckPaddleToneOnly", B, false);
    t.Add<&P::KeyerSideTone>("KeyerSideTone", I, 4);
    t.Messages<&P::CWText, &P::CWBevelText>("CWText", "CWBevelText", QString());
    t.Add<&P::KeyerMode>("KeyerMode", I, 0);
    t.Family<&P::CWModeBit>("CWModeBit", 0, 5, B, false);
    t.Add<&P::CWAbk>("CWAbk", B, false);
    t.Add<&P::CWWeighting>("CWWeighting", I, 50);
    t.Add<&P::CWMin>("CWMin", I, 0);
    t.Add<&P::CWMax>("CWMax", I, 60);
    t.Add<&P::AutoCQ_CW_Delay>("AutoCQ_CW_Delay", I, 10000);

    t.Group(PrefGroup::Rtty);
    t.Add<&P::RTTYPortName>("RTTYPortName", S, QString());
    t.Add<&P::RTTYInterface>("RTTYInterface", I, 0);
    t.Messages<&P::RTTYText, &P::RTTYBevelText>("RTTYText", "RTTYBevelText", QString());
    t.Add<&P::RTTYBaud>("RTTYBaud", I, 8);
    t.Add<&P::RTTYRXRev>("RTTYRXRev", B, false);
    t.Add<&P::RTTYTXRev>("RTTYTXRev", B, false);
    t.Add<&P::RTTYTones>("RTTYTones", I, 0);
    t.Add<&P::UseCMTones>("UseCMTones", B, false);
    t.Add<&P::RTTYFontSize>("RTTYFontSize", I, 0);
    t.Add<&P::RTTYTrxMode>("RTTYTrxMode", I, 0);
    t.Add<&P::AutoCQ_RTTY_Delay>("AutoCQ_RTTY_Delay", I, 10000);

    t.Group(PrefGroup::Phone);
    t.Add<&P::VoiceKeyer>("VoiceKeyer", I, 0);
    t.Add<&P::VoicePTT>("VoicePTT", I, 0);
    t.Messages<&P::VoiceFile, &P::PhoneBevelText>("VoiceFile", "PhoneBevelText", QStringLiteral("None"));
    // This is the voice delay: ApplyTo copies it to AutoCQ_Voice_Delay.
    t.Add<&P::AutoCQ_Delay_Delay>("AutoCQ_Delay_Delay", I, 10000);

    t.Group(PrefGroup::Bpsk);
    t.Add<&P::BPSKInterface>("BPSKInterface", I, 0);
    t.Messages<&P::BPSKText, &P::BPSKBevelText>("BPSKText", "BPSKBevelText", QString());
    t.Add<&P::BPSKFontSize>("BPSKFontSize", I, 0);

    t.Group(PrefGroup::Hell);
    t.Add<&P::HellInterface>("HellInterface", I, 0);
    t.Messages<&P::HellText, &P::HellBevelText>("HellText", "HellBevelText", QString());
    t.Add<&P::HellFontSize>("HellFontSize", I, 0);

    t.Group(PrefGroup::Frequencies);
    // Ten bands of four edges: band row 9, edge 4 gives 4 * 9 + 4 = 40. The default 0.0 makes
    // BandEdges use the built-in edge.
    t.Family<&P::QRG>("QRG", 1, 40, R, 0.0);

    t.Group(PrefGroup::Cluster);
    t.Add<&P::AutoConnect>("AutoConnect", B, false);
    t.Family<&P::CheckBand>("CheckBand", 0, 10, B, true);
    t.Family<&P::CheckMode>("CheckMode", 0, 2, B, true);
    t.Family<&P::CheckDXCont>("CheckDXCont", 0, 6, B, true);
    t.Family<&P::CheckCont>("CheckCont", 0, 6, B, true);
    t.Add<&P::Cluster>("Cluster", PrefType::StringArray, QStringList());

    t.Group(PrefGroup::Network);
    t.Add<&P::MultiUser>("MultiUser", I, 0);
    t.Add<&P::LanPort>("LanPort", I, 9090);
    t.Add<&P::LanName>("LanName", S, QString());
    t.Add<&P::SendDX>("SendDX", B, false);
    t.Add<&P::UseDX>("UseDX", B, false);
    t.Add<&P::RefreshLog>("RefreshLog", B, false);
    t.Add<&P::RefreshStat>("RefreshStat", B, false);
    t.Add<&P::LanKey>("LanKey", S, QString());
    return t.Take();
}

} // namespace

// At only hands out writable pointers, hence the const_cast; the value is just copied from there.
// The lambda names PrefValue because std::visit needs one return type for all alternatives.
PrefValue PrefKey::Get(const Preferences &p) const {
    return std::visit([](auto *v) { return PrefValue(*v); }, At(const_cast<Preferences &>(p)));
}

void PrefKey::Set(Preferences &p, const PrefValue &v) const {
    std::visit(
        [&v](auto *target) {
            using T = std::remove_pointer_t<decltype(target)>;
            // Nothing is converted: a value of another type, such as an int for a QRG edge, leaves
            // the member as it was.
            if (const T *value = std::get_if<T>(&v))
                *target = *value;
        },
        At(p));
}

const std::vector<PrefKey> &PreferenceKeys() {
    // Built on the first call and constant afterwards, so pointers to its entries stay valid.
    // MakeTable must not create a Preferences, whose constructor calls back here while the table
    // is still being built.
    static const std::vector<PrefKey> table = MakeTable();
    return table;
}

// Searches from the top and returns the first match, so "cwtext1" finds CWText1. Two keys that
// differ only in letter case would hide the later one.
const PrefKey *FindPreferenceKey(const QString &key) {
    for (const PrefKey &k : PreferenceKeys())
        if (k.key.compare(key, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

} // namespace tarvik
