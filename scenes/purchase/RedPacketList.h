#pragma once

#include <functional>

class MRWLayer;
namespace engine {
class Node;
namespace ui {
class ListView;
}
}  // namespace engine

/// The member's red packets as a list two to a row ("Pay/csb/item.csb" rows of 500 x 200 with the
/// slots "FileNode_1" and "FileNode_2"), shared by the purchase's red-packet choice
/// (MRWBuyBook::selectRedPacke) and the parents' centre's list pop-up (`showRedPacket`).
///
/// A slot shows one red packet of App's list: its amount with one decimal, "有效期至" and the date
/// part of its expiry; a packet without id, amount or expiry leaves its place empty. In the
/// choice, a slot carries the check mark of the red packet in use and a tap on it (a touch that
/// began and ended without moving, so the list still scrolls under it) makes it the one in use.
///
/// Threads: render thread.
namespace RedPacketList {

/// Refills `list` from App's red packets, then jumps to its top; a null list is logged.
void fill(engine::ui::ListView* list, bool choosable);
/// Fills one slot with element `index` of `packets`-as-now; nothing when index is past the end.
void fillSlot(engine::Node* slot, int index, bool choosable);

/// The parents' centre's list pop-up ("Pay/csb/selectredpacket.csb" without the refresh and the
/// decline control), added to `parent`: the number of red packets about to expire, the list
/// (refilled when a red-packet answer arrives, "httpUserRedPacketSuccess"), the rules
/// ("Pay/csb/redpacketmessage.csb", back to a new list) and two close controls. Returns the
/// pop-up, or null when it cannot be built or there is no parent.
MRWLayer* showRedPacket(engine::Node* parent);

/// The red-packet rules ("Pay/csb/redpacketmessage.csb") centred on `parent`; either of its two
/// back controls removes it and runs `onBack`. Null when it cannot be built.
MRWLayer* showRules(engine::Node* parent, std::function<void()> onBack);

}  // namespace RedPacketList
