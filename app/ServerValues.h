#pragma once

#include <string>

#include <rapidjson/document.h>

/// How the app reads and logs what servers send: amounts in yuan as fen, secrets masked. Below
/// the server calls (net/ServerApi.h, which shares the namespace), so that the local data can log
/// and read server texts without calling the server.
///
/// Threads: any thread.
namespace ServerApi {

/// Replaces the values of "password", "memberPasswd" and "app_key" (in a query, a form body or
/// JSON) with asterisks, so that a URL, body or answer can be logged.
std::string maskSecrets(const std::string& text);

/// Yuan to fen, rounded to the nearest fen: 19.9 yuan is 1990 fen, although 19.9 * 100 is a
/// little less than 1990 in double precision (truncating lost a fen on one amount in 370).
int yuanToFen(double yuan);

/// The most a member's balance can hold: ten million yuan. More is taken as a broken answer.
constexpr int kMaxBalanceFen = 1000000000;

/// The balance held for a member whose balance the app could not read: screens show no amount
/// for it and offer no recharge on it, and the next balance the service states replaces it.
constexpr int kBalanceUnknown = -1;

/// Reads a member's balance in yuan from `value[key]` into `fen`: a JSON number or a plain decimal
/// text ("12", "12.5", "12.50"), from 0 to kMaxBalanceFen. Anything else (missing, negative,
/// exponents or hexadecimal in a text, infinity, more than the maximum) is unreadable: false, and
/// `fen` stays as it was, so that no clamped or made-up amount is ever shown or used as money.
/// With `numberOnly`, a text is unreadable too (answers that write the balance as a number).
bool readBalanceFen(const rapidjson::Value& value, const char* key, int& fen,
                    bool numberOnly = false);

}  // namespace ServerApi
