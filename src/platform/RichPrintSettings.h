// Page settings of printed rich text.
#pragma once

struct RichPrintSettings {
    // Millimetres.
    int LeftMarginMM = 20;
    int TopMarginMM = 20;
    int RightMarginMM = 20;
    int BottomMarginMM = 20;
    int HeaderYMM = 10; // from the page edge to the header
    int FooterYMM = 10; // from the page edge to the footer
    bool MirrorMargins = false;
    bool PreviewCorrection = true;
    bool TransparentBackground = false; // the background is not printed
};
