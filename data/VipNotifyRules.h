#pragma once

#include <string>

/// When the VIP notices are due, apart from the boxes: the renewal reminder's stage by the days of
/// VIP left, and the daily promotion's "closed today" mark.
///
/// The promotion mark ("vipnotify") holds the local date ("2017-03-05") on which the promotion
/// was last closed or used, so that closing it on 5 March does not hide it on 5 April; a mark
/// written by an earlier version holds only the day of the month and is read as that day.
///
/// Threads: pure; any thread.
namespace VipNotifyRules {

/// The ten stage marks in their order of deletion.
constexpr const char* kStageMarks[] = {"VIP_WEEK1", "VIP_WEEK2", "VIP_WEEK3", "VIP_DAY1",
                                       "VIP_DAY2",  "VIP_DAY3",  "VIP_DAY4",  "VIP_DAY5",
                                       "VIP_DAY6",  "VIP_DAY7"};

/// The stage mark of `daysLeft`: 21-30 "VIP_WEEK1", 14-20 "VIP_WEEK2", 7-13 "VIP_WEEK3", 6 to 0
/// "VIP_DAY1" to "VIP_DAY7"; null for anything else (negative, above 30, -999).
const char* stageMark(int daysLeft);

/// True when the stored mark says the promotion was closed or used on `today` (a date
/// "%Y-%m-%d"); an old plain number is compared with today's day of the month.
bool closedOn(const std::string& stored, const std::string& today);

}  // namespace VipNotifyRules
