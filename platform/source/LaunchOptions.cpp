/*
 * Turns the command line into a LaunchOptions value and checks some of its folders. parse walks
 * the arguments once. --headless and --help stand alone, and every other option takes the next
 * argument as its value. A text option reaches its field through textField, while --frames and
 * --notification are handled by hand. Any bad option or value stops parsing with a
 * std::invalid_argument whose text names it, and a repeated option keeps its last value.
 */
#include <platform/LaunchOptions.h>
#include <platform/Directories.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <sys/stat.h>

namespace platform {

namespace {

const char* const OPTIONS =
	"Options:\n"
	"  --headless            run without a window (EGL surfaceless, simulated clock)\n"
	"  --frames N            end after N display refreshes (0: run until closed); script\n"
	"                        events left for later are named, and a capture among them\n"
	"                        fails the run\n"
	"  --script FILE         timed input events: one per line, frame number first\n"
	"  --output DIR          where captured frames are written, made when missing\n"
	"                        (default: .)\n"
	"  --data DIR            the application's data folder (the game's is data_ipad), or\n"
	"                        the folder that holds it (default: the executable's directory)\n"
	"  --documents DIR       the documents directory (default: the per-user data directory)\n"
	"  --library DIR         the library directory (default: the per-user state directory)\n"
	"  --caches DIR          the caches directory (default: the per-user cache directory)\n"
	"  --player NAME         the game service's local player (default: \"Player\" when\n"
	"                        headless, else the login name)\n"
	"  --game-service STATE  how the game service answers the sign-in: on (default), cancel\n"
	"                        (the player declines) or off (no game service on this device)\n"
	"  --system-version V    the system version to report (below 3.1: the frame loop runs on\n"
	"                        its own thread)\n"
	"  --notification TEXT   launch as if from a local notification with this alert text\n"
	"  -h, --help            show this text and exit\n"
	"\n"
	"Input script lines ('#' starts a comment; frames count display refreshes from 0):\n"
	"  <frame> touch began|moved|ended|cancelled <finger> <x> <y>\n"
	"  <frame> key down|up <NAME>\n"
	"  <frame> wheel <delta>\n"
	"  <frame> tilt <x> <y> <z>\n"
	"  <frame> resign | become | close\n"
	"  <frame> capture <file.png>\n"
	"  <frame> answer <button>\n"
	"  <frame> notify [<event name>]\n";

// Largest accepted count of display refreshes.
const long MAX_COUNT = 100000000;

// strtol in base 10: "12x" stops at x and "" leaves end at the start, so both fail the checks. So
// do negative counts and anything past MAX_COUNT, which keeps the result within an int.
int parseCount(const std::string& option, const std::string& text)
{
	char* end = nullptr;
	const long value = std::strtol(text.c_str(), &end, 10);
	if (text.empty() || *end != 0 || value < 0 || value > MAX_COUNT)
		throw std::invalid_argument(option + " needs a count, not \"" + text + "\"");
	return static_cast<int>(value);
}

// Numbers joined by single dots: "4", "3.1", "4.3.2".
bool isVersion(const std::string& text)
{
	// digitBefore holds whether the last character was a digit: a dot needs one before it, and the
	// text must end on one. So "4.1" passes while "", ".4", "4." and "4..1" fail.
	bool digitBefore = false;
	for (char c : text)
	{
		if (c == '.' && digitBefore)
			digitBefore = false;
		else if (c >= '0' && c <= '9')
			digitBefore = true;
		else
			return false;
	}
	return digitBefore;
}

// The field that a text-valued option sets, null for other options.
std::string* textField(LaunchOptions& options, const std::string& option)
{
	if (option == "--script")
		return &options.script;
	if (option == "--output")
		return &options.outputDirectory;
	if (option == "--data")
		return &options.dataDirectory;
	if (option == "--documents")
		return &options.documentsDirectory;
	if (option == "--library")
		return &options.libraryDirectory;
	if (option == "--caches")
		return &options.cachesDirectory;
	if (option == "--player")
		return &options.player;
	if (option == "--game-service")
		return &options.gameService;
	if (option == "--system-version")
		return &options.systemVersion;
	return nullptr;
}

} // namespace

LaunchOptions LaunchOptions::parse(int argc, const char* const* argv)
{
	LaunchOptions options;
	// program is left untouched when argv[0] is missing or null.
	if (argc > 0 && argv[0])
		options.program = argv[0];
	for (int i = 1; i < argc; ++i)
	{
		const std::string option = argv[i];
		if (option == "--headless")
		{
			options.headless = true;
			continue;
		}
		if (option == "--help" || option == "-h")
		{
			options.help = true;
			continue;
		}
		std::string* const text = textField(options, option);
		// The flags have already continued, so anything that is neither a text option nor --frames
		// nor --notification is unknown.
		if (!text && option != "--frames" && option != "--notification")
			throw std::invalid_argument("Unknown option " + option);
		if (i + 1 >= argc)
			throw std::invalid_argument(option + " needs a value");
		// The value is taken even if it starts with '-', so "--player --headless" names the player
		// --headless.
		const std::string value = argv[++i];
		// Comparing field addresses tells which option textField matched.
		if (text == &options.gameService && value != "on" && value != "cancel" && value != "off")
			throw std::invalid_argument(option + " needs on, cancel or off, not \"" + value + "\"");
		if (text == &options.systemVersion && !isVersion(value))
			throw std::invalid_argument(option + " needs numbers joined by dots such as 4.1, not \"" + value + "\"");
		if (text)
			*text = value;
		else if (option == "--frames")
			options.frames = parseCount(option, value);
		else
		{
			// Each --notification starts a fresh notification, so only the last alert text is
			// kept.
			options.launchNotification = LocalNotification();
			options.launchNotification->alertBody = value;
		}
	}
	return options;
}

void LaunchOptions::requireDataDirectory() const
{
	// An empty path is the unset default, and there is nothing to check.
	if (dataDirectory.empty())
		return;
	const std::string fault = Directories::folderFault(dataDirectory);
	if (!fault.empty())
		throw std::invalid_argument("The data directory " + dataDirectory + " " + fault);
}

void LaunchOptions::requireDocumentsDirectory() const
{
	if (documentsDirectory.empty())
		return;
	struct stat status;
	// A path that stat finds must be a folder. One it cannot find fails only with ENOTDIR, when a
	// part of the path is a file, so a missing folder passes.
	const bool noFolder = stat(documentsDirectory.c_str(), &status) == 0 ? !S_ISDIR(status.st_mode) : errno == ENOTDIR;
	if (noFolder)
		throw std::invalid_argument("The documents directory " + documentsDirectory + " " + Directories::folderFault(documentsDirectory));
}

bool LaunchOptions::switchedOn(const char* value)
{
	if (!value)
		return false;
	std::string word(value);
	// Lowercased byte by byte through unsigned char, so tolower gets a valid value and "Yes" or
	// "TRUE" count as on.
	std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
	return word == "1" || word == "yes" || word == "true" || word == "on";
}

std::string LaunchOptions::usage(const std::string& program)
{
	// An empty program name prints as game.
	return "Usage: " + (program.empty() ? std::string("game") : program) + " [options]\n" + OPTIONS;
}

} // platform
