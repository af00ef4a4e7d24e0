// The Frequencies, DX Cluster and Network pages: the band-edge table, the spot
// filters and cluster list, and the local-network options.
#include "tarvik/settings/ui/WinConfigRows.h"

#include "common/country/DXCC.h"

namespace tarvik::config {

namespace {

// Entry 0 is an empty filler, so a band number from 1 to 10 indexes the table directly. The order
// has to match the band numbers that DXCC::DefaultQrg takes: entry 3 is "40m:", and its line shows
// the edges of band 3. The colon is part of the cell text.
const char *const kBandCells[11] = {
    "", "160m:", "80m:", "40m:", "30m:", "20m:", "17m:", "15m:", "12m:", "10m:", "6m:"};
// A continent's position here is also its At index, its label and its place in the column, so
// reordering the names moves each box and changes which index it answers to.
const char *const kContinents[7] = {"Eu", "NA", "SA", "Af", "As", "Oc", "An"};

// The heading and one line per band with the built-in edges of the country
// module, the one table of default band edges.
QString BandEdgeLines() {
    // The heading sets the column order: the band, then edges 1 to 4. Each later line needs the
    // same five tab-separated cells, and the ListQRG row below passes a matching 5.
    QStringList lines = {"Band\tLower edge\tCW/RTTY\tRTTY/SSB\tUpper edge"};
    // Starts at 1 to skip the filler entry. A band added to the table needs this bound raised too.
    for (int band = 1; band <= 10; ++band) {
        QStringList cells = {QString::fromLatin1(kBandCells[band])};
        // Edge 1 lands under "Lower edge" and edge 4 under "Upper edge", because the band name
        // already fills the first cell.
        for (int edge = 1; edge <= 4; ++edge)
            cells << QString::number(DXCC::DefaultQrg(band, edge));
        lines << cells.join(QLatin1Char('\t'));
    }
    // Joining puts line breaks between the lines and none after the last, so the text is exactly
    // eleven lines with no empty row at the end.
    return lines.join(QLatin1Char('\n'));
}

// A continent's check box of the spotter's ("CheckCont") or the DX station's column, heard with
// its column's heading.
Row Continent(const char *name, int index, int left, const char *group, int order, bool on) {
    // Wrapping both sides in QLatin1String compares the characters, where comparing the bare
    // pointers would not. Any name other than "CheckCont" gets the DX wording.
    const QString column = QLatin1String(name) == QLatin1String("CheckCont")
                               ? QStringLiteral("Spotter is from ")
                               : QStringLiteral("DX is from ");
    // The index sets the height as well as the label: 0 sits at 119, 1 at 149 and 6 at 299. Both
    // columns use this formula, so a continent's two boxes share a line. The index is not checked
    // and must stay within 0 to 6.
    Row r = Check(name, left, 119 + 30 * index, 40, 20, kContinents[index])
                .At(index)
                .Order(order)
                .Checked(on)
                .Heard(column + QLatin1String(kContinents[index]));
    // A null group leaves the box directly on the page, and its order number then counts among the
    // page's own rows. The result of In is dropped, so this relies on In changing r itself.
    if (group)
        r.In(group);
    return r.On(Action);
}

} // namespace

std::vector<Row> FrequencyRows() {
    return {
        List("ListQRG", 135, 106, 441, 168, 5, "50,", BandEdgeLines())
            .Heard("Band edges")
            .On(Open | CellTextChange | CellBackgroundPaint),
        Label("StaticText58", 135, 323, 446, 20, "Lower edge  <=  CW/RTTY  <=  RTTY/SSB  <=  Upper edge")
            .Centred(),
    };
}

// Order numbers run separately on the page (0 to 23), inside GroupBox2 (0 to 11) and inside
// GroupBox3 (0 to 9). A new row therefore means renumbering the later rows of its own level and no
// others. The two index 0 continents pass a null group, which is why they carry the page numbers
// 17 and 23.
std::vector<Row> ClusterRows() {
    // These strings must match the names given to the Group rows below letter for letter, since
    // the grouped rows refer to their box by name.
    const char *g2 = "GroupBox2";
    const char *g3 = "GroupBox3";
    // CheckBand indexes follow the bands from 160m down to 6m, not the two screen columns: 30m is
    // index 3 although it heads the right column. They are one less than the band numbers of
    // kBandCells, and index 10, "Other", has no entry there. The starting filter takes spots from
    // spotters in Eu about DX outside Eu, on the bands of the left column and in all three modes.
    return {
        Check("CheckBand", 45, 119, 80, 14, "160m").At(0).Order(0).Checked().On(Action),
        Check("CheckBand", 45, 154, 80, 14, "80m").At(1).Order(1).Checked().On(Action),
        Check("CheckBand", 45, 189, 80, 14, "40m").At(2).Order(2).Checked().On(Action),
        Group("GroupBox2", 30, 58, 340, 329, "DX Announcements").Order(3),
        Continent("CheckCont", 1, 300, g2, 0, false),
        Continent("CheckCont", 2, 300, g2, 1, false),
        Continent("CheckCont", 3, 300, g2, 2, false),
        Continent("CheckCont", 4, 300, g2, 3, false),
        Continent("CheckCont", 5, 300, g2, 4, false),
        Continent("CheckDXCont", 1, 200, g2, 5, true),
        Continent("CheckDXCont", 2, 200, g2, 6, true),
        Continent("CheckDXCont", 3, 200, g2, 7, true),
        Continent("CheckDXCont", 4, 200, g2, 8, true),
        Continent("CheckDXCont", 5, 200, g2, 9, true),
        Continent("CheckDXCont", 6, 200, g2, 10, true),
        Continent("CheckCont", 6, 300, g2, 11, false),
        Check("CheckBand", 112, 119, 50, 14, "30m").At(3).Order(4).On(Action),
        Check("CheckBand", 45, 224, 80, 14, "20m").At(4).Order(5).Checked().On(Action),
        Check("CheckBand", 112, 154, 50, 14, "17m").At(5).Order(6).On(Action),
        Check("CheckBand", 45, 259, 80, 14, "15m").At(6).Order(7).Checked().On(Action),
        Check("CheckBand", 112, 189, 50, 14, "12m").At(7).Order(8).On(Action),
        Check("CheckBand", 45, 294, 80, 14, "10m").At(8).Order(9).Checked().On(Action),
        Check("CheckBand", 112, 224, 50, 14, "6m").At(9).Order(10).On(Action),
        Check("CheckBand", 112, 294, 80, 14, "Other").At(10).Order(11).On(Action),
        Group("GroupBox3", 405, 58, 260, 329, "Telnet").Order(12),
        List("ListCluster", 410, 91, 251, 136, 3, "80,120", "Name\tAddress\tPort")
            .In(g3)
            .Order(0)
            .DragReorder()
            .Heard("Cluster nodes")
            .On(Open | CellBackgroundPaint | Change),
        Label("StaticText52", 421, 232, 53, 20, "Name:").In(g3).Order(1),
        Label("StaticText53", 421, 257, 53, 20, "Address:").In(g3).Order(2),
        Label("StaticText54", 421, 282, 53, 20, "Port:").In(g3).Order(3),
        Button("PushAdd", 566, 313, 69, 20, "Add").In(g3).Order(4).On(Action),
        Button("PushDelete", 432, 313, 69, 20, "Delete").In(g3).Order(5).On(Action),
        Field("EditName", 502, 232, 159, 22)
            .In(g3)
            .Order(6)
            .NamedBy("StaticText52")
            .Mask(QString(50, QLatin1Char('&')))
            .On(KeyDown | TextChange),
        Field("EditAddress", 502, 257, 159, 22)
            .In(g3)
            .Order(7)
            .NamedBy("StaticText53")
            .Mask(QString(50, QLatin1Char('&')))
            .On(KeyDown | TextChange),
        Field("EditPort", 502, 282, 100, 22)
            .In(g3)
            .Order(8)
            .NamedBy("StaticText54")
            .Mask("99999")
            .On(KeyDown | TextChange),
        Check("CheckAutoConnect", 432, 356, 113, 20, "Auto Connect").In(g3).Order(9).On(Action),
        Check("CheckMode", 140, 356, 50, 20, "CW").At(0).Order(13).Checked().On(Action),
        Check("CheckMode", 200, 356, 50, 20, "Digi").At(1).Order(14).Checked().On(Action),
        Check("CheckMode", 260, 356, 50, 20, "SSB").At(2).Order(15).Checked().On(Action),
        Separator("Separator1", 264, 108, 11, 205).Order(16),
        Continent("CheckCont", 0, 300, nullptr, 17, true),
        Separator("Separator2", 43, 333, 310, 4).Order(18),
        Label("StaticText55", 70, 356, 65, 20, "Spot is in:").Order(19),
        Label("StaticText56", 45, 84, 67, 20, "DX is on:").Order(20),
        Label("StaticText57", 270, 84, 96, 20, "Spotter is from:").Order(21),
        Label("StaticText101", 185, 84, 67, 20, "DX is from:").Order(22),
        Continent("CheckDXCont", 0, 200, nullptr, 23, false),
    };
}

std::vector<Row> NetworkRows() {
    // The fields name labels that stand further down the list, such as EditLANPort with
    // StaticText59, so a name can be matched to its row only once the whole list exists. The
    // hidden rows keep their names and positions like the others. No row sets an order number
    // here, unlike on the cluster page.
    return {
        Check("CheckSendDX", 367, 113, 180, 20, "Send DX spots to other").Hidden().On(Action),
        Check("CheckUseDX", 367, 142, 180, 20, "Use DX spots from other").Hidden().On(Action),
        Check("CheckRefreshLog", 367, 171, 180, 20, "Refresh log after changes").On(Action),
        Field("EditLANPort", 150, 200, 60, 22, "9090").Mask("#####").NamedBy("StaticText59").On(TextChange),
        Label("StaticText59", 80, 200, 56, 22, "Port:"),
        Popup("PopLAN", 150, 113, 180, 20, {"Off", "On"}).NamedBy("StaticText60").On(Change),
        Label("StaticText60", 80, 113, 60, 20, "Multi User:"),
        Check("CheckRefreshStats", 367, 200, 200, 20, "Refresh statistic after changes").On(Action),
        Label("StaticLANKey", 80, 229, 60, 22, "LAN key:"),
        Field("EditLANKey", 150, 229, 180, 22).Password().NamedBy("StaticLANKey").On(TextChange),
        Check("CheckShowLANKey", 340, 230, 90, 20, "Show key").On(Action),
        Label("StaticText85", 80, 157, 60, 20, "Name:").Hidden(),
        Field("EditLANName", 150, 157, 180, 22).Disabled().Hidden().NamedBy("StaticText85").On(TextChange),
    };
}

} // namespace tarvik::config
