/*
 * Builds actions for the open book without the caller having to pass the book's settings. Methods
 * that build actions from steps take the folder, scale and page from the shared book parser and
 * hand the work to AnimationBuilder. Combining ready-made actions and splitting text need no such
 * context.
 */
#include "player/AnimationController.h"

#include "player/BookParser.h"
#include "player/Util.h"

namespace PQ {
namespace {

// Read from the parser on each call, so an action gets the values in force when it is built; later
// changes do not reach it.
AnimationBuilder::Context bookContext() {
    BookParser* parser = BookParser::getInstance();
    // The order must match the fields of Context: folder, scale, page.
    return {parser->getBookPath(), parser->getResourcesScale(), parser->getCurrentPage()};
}

}  // namespace

engine::FiniteTimeAction* AnimationController::getActionFromAnimationData(
    const AnimationData& data) const {
    return AnimationBuilder::actionFor(data, bookContext());
}

engine::Action* AnimationGroupMemberController::getActionFromAnimationGroupMemberData(
    const AnimationGroupMemberData& member, const std::string& category) const {
    return AnimationBuilder::memberAction(member, category, bookContext());
}

// Unwraps the sender's key to its member; sender and receiver then follow one path.
engine::Action* AnimationGroupMemberController::getSendActionFromAnimationGroupMemberDataKey(
    const AnimationGroupMemberDataKey& sender, const std::string& category) const {
    return getActionFromAnimationGroupMemberData(sender.member(), category);
}

engine::Action* AnimationGroupMemberController::getReceiveActionFromAnimationGroupMemberDataValue(
    const AnimationGroupMemberDataValue& receiver, const std::string& category) const {
    return getActionFromAnimationGroupMemberData(receiver.member(), category);
}

std::vector<engine::FiniteTimeAction*> AnimationGroupMemberController::getActionVector(
    const std::vector<AnimationData>& animations, const std::string& category) const {
    return AnimationBuilder::actionsFor(animations, category, bookContext());
}

engine::Action* AnimationGroupMemberController::getComboActionFromAnimationGroupMemberDataValue(
    const std::string& type, const std::vector<engine::FiniteTimeAction*>& actions,
    int times) const {
    return AnimationBuilder::combine(type, actions, times);
}

std::vector<std::string> AnimationGroupMemberController::split(const std::string& text,
                                                               const std::string& delimiter) const {
    return Util::split(text, delimiter);
}

}  // namespace PQ
