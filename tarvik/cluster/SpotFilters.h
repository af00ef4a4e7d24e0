// The four spot filters of the cluster terminal: by band, by mode, by the spotter's continent
// and by the spotted station's continent. Each is indexed by the spot's band (0 none, 1..10),
// mode (0 none, 1 CW, 2 digital, 3 phone) or continent index (0 none, 1 Eu .. 7 An); true
// lets the spot through. Element 0 of ShowBand follows the "Other" element 11; element 0 of
// the other three stays true, so spots whose mode or continent is not known always pass.
#pragma once

#include <array>
#include <cstddef>

namespace tarvik::cluster {

struct SpotFilters {
    std::array<bool, 12> ShowBand{};
    std::array<bool, 4> ShowMode{};
    std::array<bool, 8> ShowCont{};   // the spotter's continent
    std::array<bool, 8> ShowDXCont{}; // the spotted station's continent

    // The settings' check boxes: box i sets element i + 1 ("CheckBand0".."CheckBand10",
    // "CheckMode0".."2", "CheckDXCont0".."6", "CheckCont0".."6"). FromChecks makes the filters
    // of a terminal that opens; ApplyChecks is what saving the settings does to an open one
    // (elements 0 of the mode and continent filters keep their value).
    static SpotFilters FromChecks(const std::array<bool, 11> &band, const std::array<bool, 3> &mode,
                                  const std::array<bool, 7> &dxCont, const std::array<bool, 7> &cont);
    void ApplyChecks(const std::array<bool, 11> &band, const std::array<bool, 3> &mode,
                     const std::array<bool, 7> &dxCont, const std::array<bool, 7> &cont);

    // An index outside an array never passes.
    bool PassesMode(int mode) const { return Get(ShowMode, mode); }
    bool PassesBand(int band) const { return Get(ShowBand, band); }
    bool PassesSpotter(int cont) const { return Get(ShowCont, cont); }
    bool PassesDX(int cont) const { return Get(ShowDXCont, cont); }

private:
    template <std::size_t N> static bool Get(const std::array<bool, N> &a, int i) {
        return i >= 0 && i < int(N) && a[std::size_t(i)];
    }
};

} // namespace tarvik::cluster
