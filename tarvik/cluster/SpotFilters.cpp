#include "tarvik/cluster/SpotFilters.h"

namespace tarvik::cluster {

namespace {
template <std::size_t N, std::size_t M>
void CopyFromOne(std::array<bool, N> &to, const std::array<bool, M> &from) {
    static_assert(N == M + 1);
    for (std::size_t i = 0; i < M; ++i)
        to[i + 1] = from[i];
}
} // namespace

SpotFilters SpotFilters::FromChecks(const std::array<bool, 11> &band, const std::array<bool, 3> &mode,
                                    const std::array<bool, 7> &dxCont, const std::array<bool, 7> &cont) {
    SpotFilters f;
    f.ShowMode[0] = f.ShowCont[0] = f.ShowDXCont[0] = true;
    f.ApplyChecks(band, mode, dxCont, cont);
    return f;
}

void SpotFilters::ApplyChecks(const std::array<bool, 11> &band, const std::array<bool, 3> &mode,
                              const std::array<bool, 7> &dxCont, const std::array<bool, 7> &cont) {
    CopyFromOne(ShowBand, band);
    CopyFromOne(ShowMode, mode);
    CopyFromOne(ShowDXCont, dxCont);
    CopyFromOne(ShowCont, cont);
    ShowBand[0] = ShowBand[11];
}

} // namespace tarvik::cluster
