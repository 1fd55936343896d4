#pragma once

namespace bridge {

/// Installs what the layers below call upward: the scene of every navigation name, the member
/// id, the log-out and log-in steps and the manage thread's rounds of the application core, the
/// rest reminder, the avatar download queue, the server calls of the local data, the purchase
/// pop-ups that server answers open, and the player's start scene and game pages. Runs once,
/// when the native part is loaded (before `main` or the host's start-up); later calls do nothing.
///
/// Threads: any thread.
void installAppWiring();

}  // namespace bridge
