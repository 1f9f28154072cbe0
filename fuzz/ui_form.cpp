// "uiform.bin": the form directory and the forms, then every accessor on
// what was read.
#include "FuzzInput.h"
#include "game/Component/UI/UIResourceData.h"

// Reads the input into the shared UIResourceData, then calls its accessors for forms and widgets,
// including indices just outside both ranges.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto in = fuzzinput::stream(data, size);
    std::string error;
    tw::UIResourceData& ui = tw::UIResourceData::instance();
    bool ok = ui.readUIFormFile(*in, error);
    fuzzinput::requireReason(ok, error);
    if (!ok) return 0;
    // With two forms g takes -1, 0, 1 and 2, so getWidgetCount is also asked about forms that do
    // not exist.
    for (int g = -1; g <= ui.getFormCount(); ++g)
        for (int w = -1; w <= ui.getWidgetCount(g); ++w) {
            int sum = ui.getWidgetZOrder(g, w) + ui.getWidgetAnimationID(g, w) + ui.getWidgetActionID(g, w) +
                      ui.getWidgetActionID2(g, w) + ui.getWidgetParam(g, w);
            // Position and size are read only for a form and widget in range, unlike the five
            // accessors above.
            if (g >= 0 && g < ui.getFormCount() && w >= 0 && w < ui.getWidgetCount(g))
                sum += int(ui.getWidgetPosition(g, w).y + ui.getWidgetSize(g, w).width);
            (void)sum;
        }
    return 0;
}
