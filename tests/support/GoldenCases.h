#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

// A pixel a screen's golden must show: a design point (origin bottom left)
// and its colour, each channel within 12, and what it is, for the message.
struct Probe {
    int x, y;
    int r, g, b;
    const char* what;
};

// A table row of a golden test: a gallery subject ("area/name") and its
// probes.
struct GoldenCase {
    const char* golden;
    std::vector<Probe> probes;
};

void PrintTo(const GoldenCase& c, std::ostream* os);

// The subject matches its golden within tolerance on the 1280 x 720 design
// screen, and shows every probe.
void expectGoldenWithProbes(const std::string& golden, int tolerance, const std::vector<Probe>& probes);

// A case's test name: the golden's name without its area.
std::string goldenCaseName(const std::string& golden);

}  // namespace testsupport
