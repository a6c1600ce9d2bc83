// A rich-text document: the items of a view, the style sheet they refer to
// (shared with other documents) and the view's document properties. It knows
// nothing of how it is laid out or shown.
#pragma once

#include "platform/Color.h"
#include "platform/RichItemList.h"
#include "platform/RichPicture.h"
#include "platform/RichTextStyle.h"

#include <memory>

class RichStyleSheet;

// How the view's background picture fills it.
enum class RichDocBackgroundStyle { Color, Stretch, Tile, FixedTile, Center };
enum class RichCheckpointEvent { None, SectionStart, Visible };
enum class RichRTFImageFormat { Bmp, Emf, Wmf };
enum class RichTabNavigation { None, Tab, CtrlTab };

// Settings of the view that travel with a document.
struct RichDocumentProperties {
    bool Editor = false;     // the view is an editor (editor options apply)
    bool TagsAreText = false; // items carry text tags rather than integers

    RichDocBackgroundStyle BackgroundStyle = RichDocBackgroundStyle::Color;
    TColor Color = clWindow;
    RichPicture BackgroundBitmap;
    bool HScrollBarVisible = true;
    bool VScrollBarVisible = true;
    int VSmallStep = 10;
    int MaxTextWidth = 0;
    int MinTextWidth = 0;
    int LeftMargin = 5;
    int RightMargin = 5;
    int TopMargin = 5;
    int BottomMargin = 5;

    // View options.
    bool ScrollToEnd = false;
    bool SingleClick = false;
    bool ClientTextWidth = false;
    bool ShowCheckpoints = false;
    bool ShowPageBreaks = false;
    bool AutoCopyText = true;
    bool AutoCopyUnicodeText = true;
    bool AutoCopyRTF = true;
    bool AutoCopyRVF = true;
    bool AutoCopyImage = true;
    bool FormatInvalidate = true;
    bool DblClickSelectsWord = true;
    bool RClickDeselects = true;
    RichCheckpointEvent CheckpointEvent = RichCheckpointEvent::None;
    RichBiDiMode BiDiMode = RichBiDiMode::None;

    // Export options.
    bool RTFSaveStyleSheet = false;
    bool RTFDuplicateUnicode = true;
    bool RTFSaveEMFAsWMF = true;
    bool RTFSaveJpegAsJpeg = true;
    RichRTFImageFormat RTFDefaultImageFormat = RichRTFImageFormat::Bmp;
    bool RVFAutoSaveImages = true;
    bool RVFAutoSaveControls = true;
    bool RVFUseStyleNames = false;
    bool RVFSaveTextStyles = true;
    bool RVFSaveParaStyles = true;
    bool RVFSaveBinary = false;
    bool RVFSaveBackground = true;
    bool RVFSaveLayout = true;

    // Views that are not editors.
    RichTabNavigation TabNavigation = RichTabNavigation::Tab;
    bool AllowSelection = true;
    // Editors.
    bool ClearTagOnStyleChange = true;
    bool CtrlJump = false;
    bool IgnoreEnter = false;
    bool LangAutoSwitch = false;
    bool AcceptTab = true;
};

class RichDocument : public RichItemList {
public:
    explicit RichDocument(std::shared_ptr<RichStyleSheet> styleSheet);
    ~RichDocument() override;

    const std::shared_ptr<RichStyleSheet> &sharedStyleSheet() const { return FStyleSheet; }
    void setStyleSheet(std::shared_ptr<RichStyleSheet> styleSheet);

    RichDocumentProperties Properties;

    // Removes the styles of the sheet that no item of this document uses and
    // renumbers the items to match (other documents sharing the sheet are not
    // renumbered: use it on sheets of one document).
    void deleteUnusedStyles();

protected:
    RichStyleSheet *ownStyleSheet() const override { return FStyleSheet.get(); }

private:
    std::shared_ptr<RichStyleSheet> FStyleSheet;
};
