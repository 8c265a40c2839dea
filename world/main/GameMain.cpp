#include <framework/AppController.h>
#include <lang/Debug.h>
#include <platform/LaunchOptions.h>
#include <cstdlib>

// The game's name as a desktop shows its window from its start, before the game's texts are
// loaded; they name it the same ("TITLE"), in the player's language, once they are.
const char* const GAME_NAME = "Topple Towers";

// GAME_LOG=1 (or yes, true, on) in the environment sends the game's debug log to standard error.
int main(int argc, char** argv)
{
	lang::Debug::setEnabled(platform::LaunchOptions::switchedOn(std::getenv("GAME_LOG")));
	return framework::runApplication(argc, argv, GAME_NAME);
}
