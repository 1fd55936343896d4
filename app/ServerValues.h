#pragma once

#include <string>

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

}  // namespace ServerApi
