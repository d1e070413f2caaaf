// A whole company of bus, trolley-bus and tram lines run for game years on
// the shipped map, saved and loaded into a fresh world every month, with the
// books, the riders, the traffic and the saves checked all the way (see
// support/network_soak.h). One year runs with every test run; the ten years
// run from scripts/soak.

#include <cstdlib>
#include <string_view>

#include "soak/support/network_soak.h"

namespace {

using soak::NetworkSoak;

// Set by scripts/soak: the ten-year run takes hours under the sanitizers.
bool long_runs_wanted() {
    const char* wanted = std::getenv("SOAK_LONG");
    return wanted != nullptr && std::string_view(wanted) == "1";
}

TEST_F(NetworkSoak, OneYearOfAFullNetworkKeepsItsBooks) { run_years(1); }

TEST_F(NetworkSoak, TenYearsOfAFullNetworkKeepItsBooks) {
    if (!long_runs_wanted()) GTEST_SKIP() << "ten game years run from scripts/soak (SOAK_LONG=1)";
    run_years(10);
}

}  // namespace
