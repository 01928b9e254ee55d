/*
 * Shows a list of help pictures one page at a time. Awake finds the picture and label nodes and
 * registers the button handlers; SendParamData then stores the file names, builds the buttons and
 * draws page 1. Each page turn changes currentPage and calls SwitchButton and SwitchHelpImages,
 * which derive everything visible from currentPage and lastPage.
 */
#include "services/TutorialHelpPopup.h"

#include <algorithm>

#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/PopupParts.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(TutorialHelpPopup);

namespace {
Node* NodeOf(Button* b) { return b ? b->node() : nullptr; }
}  // namespace

void TutorialHelpPopup::Awake() {
  // Both nodes are optional: if the layout lacks one, its pointer stays null and SwitchHelpImages
  // skips that part.
  if (Node* n = node()->FindDeep("HelpImage")) pageImage = n->GetComponent<Image>();
  if (Node* n = node()->FindDeep("PageLabel")) pageLabel = n->GetComponent<Text>();
  // These names must match, letter for letter, the handler names given to the buttons in
  // SendParamData.
  RegisterHandler("OnPreviousButtonCliked", [this] { OnPreviousButtonCliked(); });
  RegisterHandler("OnNextButtonCliked", [this] { OnNextButtonCliked(); });
  RegisterHandler("OnOkButtonCliked", [this] { OnOkButtonCliked(); });
  UiSprites::Hold(this);
}

void TutorialHelpPopup::SendParamData(const std::vector<std::string>& data) {
  helpImages = data;
  currentPage = 1;
  // An empty list gives lastPage 0 while currentPage is 1, a state the methods below allow for.
  lastPage = static_cast<int32_t>(helpImages.size());
  PopupParts::PlaceTitle(node()->FindDeep("TitleArea"), "tutorialHelpPopup_title");
  Node* row = PopupParts::PlaceButtonRow(node()->FindDeep("ButtonArea"));
  backButton = NodeOf(PopupParts::AddCloseButton(row, "common_buttonBack", "OnPreviousButtonCliked"));
  closeButton = NodeOf(PopupParts::AddOKButton(row, "common_buttonClose", "OnOkButtonCliked"));
  nextButton = NodeOf(PopupParts::AddOKButton(row, "common_buttonNext", "OnNextButtonCliked"));
  SwitchButton();
  SwitchHelpImages();
}

void TutorialHelpPopup::SwitchButton() {
  // Every page can be closed, the first one too: a player who has seen the help before need not
  // page through it again.
  int32_t last = std::max<int32_t>(1, lastPage);
  // With three pages, page 1 offers next, page 2 back and next, page 3 back.
  if (backButton) backButton->SetActive(currentPage > 1);
  if (nextButton) nextButton->SetActive(currentPage < last);
  if (closeButton) closeButton->SetActive(true);
}

void TutorialHelpPopup::SwitchHelpImages() {
  if (pageLabel)
    pageLabel->text = lastPage > 1 ? std::to_string(currentPage) + " / " + std::to_string(lastPage) : "";
  if (!pageImage) return;
  // Catches the empty list, where page 1 is beyond lastPage 0, and so guards the index used below.
  if (currentPage < 1 || currentPage > lastPage) {
    pageImage->node()->SetActive(false);
    return;
  }
  pageImage->node()->SetActive(true);
  // Pages count from 1 and the list from 0, so page 1 reads element 0.
  UiSprites::LoadInto(this, pageImage, helpImages[static_cast<size_t>(currentPage - 1)]);
}

void TutorialHelpPopup::OnPreviousButtonCliked() {
  // The handler checks the range itself and does not depend on the button being hidden.
  if (currentPage <= 1) return;
  --currentPage;
  SwitchButton();
  SwitchHelpImages();
}

void TutorialHelpPopup::OnNextButtonCliked() {
  if (currentPage >= lastPage) return;
  ++currentPage;
  SwitchButton();
  SwitchHelpImages();
}

void TutorialHelpPopup::OnOkButtonCliked() {
  // The callback is shared by the whole class and runs before Close(), so the popup still exists
  // while it runs.
  callback.Fire();
  Close();
}

void TutorialHelpPopup::OnDestroy() {
  // Counterpart of the Hold in Awake.
  UiSprites::ReleaseWithLast(this);
  backButton = nextButton = closeButton = nullptr;
  pageImage = nullptr;
  pageLabel = nullptr;
}

}  // namespace hl
