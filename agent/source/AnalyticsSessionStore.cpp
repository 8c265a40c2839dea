/*
 * Keeps the analytics session files on disk under names derived from the API key: stored session
 * blocks waiting to be sent, the current session as an archive plus a journal of later changes, a
 * sent marker and the first start time. Every read-modify-write takes one recursive lock, which
 * the same thread takes again when a locked method reaches apiKey or another locked method. Files
 * that are damaged or wrongly shaped are renamed aside and treated as absent, while files that
 * cannot be read for other reasons throw. The current session is rebuilt as its archive plus the
 * journal entries numbered above the sequence stamped in that archive.
 */
#include <agent/AnalyticsSessionStore.h>
#include <agent/AnalyticsAPI.h>
#include <agent/AnalyticsClock.h>
#include <agent/AnalyticsSessionJournal.h>
#include <platform/Directories.h>
#include <platform/FileSaver.h>
#include <platform/KeyedArchive.h>
#include <lang/Debug.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <sys/stat.h>

using platform::ArchiveDamaged;
using platform::ArchiveError;
using platform::ArchiveUnreadable;
using platform::ArchiveValue;
using platform::KeyedArchive;

namespace {

// Orders every read-modify-write of the files, across the main thread and the upload threads.
std::recursive_mutex s_mutex;
std::string s_apiKey;
int s_maxSessions = AnalyticsAPI::MAX_SESSIONS;
// The number of the last change appended to the journal.
std::uint64_t s_journalSequence = 0;

const char ARCHIVE_EXTENSION[] = ".archive";
const char JOURNAL_EXTENSION[] = ".journal";

bool exists(const std::string& path)
{
	struct stat status;
	return ::stat(path.c_str(), &status) == 0;
}

// The file under its older name while that exists, else under the current one. Naming it makes
// no folder: reading finds nothing where there is none, and writing makes it (forWriting).
std::string filePath(const char* name)
{
	const std::string directory = platform::Directories::libraryPath();
	// The prefix "analyticsStored" with hash "3105" gives "analyticsStored3105.archive", looked
	// for without a dot first and then with a leading dot.
	const std::string file = name + AnalyticsSessionStore::keyHash(AnalyticsSessionStore::apiKey()) + ARCHIVE_EXTENSION;
	const std::string older = directory + "/" + file;
	if (exists(older))
		return older;
	return directory + "/." + file;
}

// The path of a file about to be written, its folder made.
const std::string& forWriting(const std::string& path)
{
	// The folder is the part of the path before the last '/'.
	platform::Directories::create(path.substr(0, path.rfind('/')));
	return path;
}

// The archive in the file; none when the file is missing; a corrupt file is set aside. A file
// that cannot be read throws ArchiveUnreadable and stays.
std::optional<ArchiveValue> readArchive(const std::string& path)
{
	try
	{
		return KeyedArchive::readFile(path);
	}
	catch (const ArchiveUnreadable& unreadable)
	{
		// A missing file is simply no archive. Any other read failure passes on, and the file is
		// kept.
		if (unreadable.missing())
			return std::nullopt;
		throw;
	}
	catch (const ArchiveDamaged& damage)
	{
		AnalyticsSessionStore::setAside(path, damage.reason());
		return std::nullopt;
	}
}

// What the stored-sessions file holds: the blocks, oldest first, and the identity of the last
// session stored (a text element of the array, which readers of blocks pass over).
struct StoredSessions
{
	std::vector<std::string> blocks;
	std::string lastIdentity;
};

StoredSessions storedOf(const ArchiveValue& value)
{
	// Anything other than an array counts as damage, which readSessions sets aside.
	if (value.kind() != ArchiveValue::Kind::Array)
		throw ArchiveError("Stored sessions are no array");
	StoredSessions stored;
	// Items of other kinds are skipped, and when there are several strings the last one wins.
	for (const ArchiveValue& item : value.items())
	{
		if (item.kind() == ArchiveValue::Kind::Bytes)
			stored.blocks.push_back(item.asBytes());
		else if (item.kind() == ArchiveValue::Kind::String)
			stored.lastIdentity = item.asString();
	}
	return stored;
}

ArchiveValue archiveOf(const StoredSessions& stored)
{
	ArchiveValue array = ArchiveValue::array();
	for (const std::string& block : stored.blocks)
		array.append(ArchiveValue::bytes(block));
	// An empty identity is not stored, so reading it back gives the same empty one.
	if (!stored.lastIdentity.empty())
		array.append(ArchiveValue::string(stored.lastIdentity));
	return array;
}

StoredSessions readSessions()
{
	const std::string path = AnalyticsSessionStore::sessionsFilePath();
	std::optional<ArchiveValue> archived = readArchive(path);
	if (!archived)
		return {};
	try
	{
		return storedOf(*archived);
	}
	catch (const ArchiveError& damage)
	{
		// A file that decodes but has the wrong shape is also set aside, and reads as no sessions.
		AnalyticsSessionStore::setAside(path, damage.what());
		return {};
	}
}

void writeSessions(const StoredSessions& stored)
{
	KeyedArchive::writeFile(forWriting(AnalyticsSessionStore::sessionsFilePath()), archiveOf(stored));
}

} // namespace

void AnalyticsSessionStore::setApiKey(const std::string& apiKey)
{
	std::lock_guard<std::recursive_mutex> lock(s_mutex);
	s_apiKey = apiKey;
}

std::string AnalyticsSessionStore::apiKey()
{
	std::lock_guard<std::recursive_mutex> lock(s_mutex);
	return s_apiKey;
}

std::string AnalyticsSessionStore::keyHash(const std::string& apiKey)
{
	// Multiplies by 31 over the bytes, wrapping in 32 bits, and prints the result as signed so it
	// can be negative: "ab" gives 97*31+98 = 3105, and an empty key gives "0".
	std::uint32_t hash = 0;
	for (unsigned char c : apiKey)
		hash = hash * 31 + c;
	return std::to_string(static_cast<std::int32_t>(hash));
}

std::string AnalyticsSessionStore::sessionsFilePath()
{
	return filePath("analyticsStored");
}

std::string AnalyticsSessionStore::currentSessionFilePath()
{
	return filePath("analyticsCurrent");
}

std::string AnalyticsSessionStore::currentSessionJournalPath()
{
	const std::string archive = currentSessionFilePath();
	// Swaps the ".archive" ending (its sizeof less the terminating zero) for ".journal", keeping
	// the same folder and the same leading dot.
	return archive.substr(0, archive.size() - (sizeof(ARCHIVE_EXTENSION) - 1)) + JOURNAL_EXTENSION;
}

std::string AnalyticsSessionStore::sessionSentFilePath()
{
	return filePath("analyticsSent");
}

std::string AnalyticsSessionStore::initialTimestampFilePath()
{
	return filePath("initialTimestamp");
}

void AnalyticsSessionStore::setMaxSessions(int maxSessions)
{
	std::lock_guard<std::recursive_mutex> lock(s_mutex);
	s_maxSessions = maxSessions;
}

int AnalyticsSessionStore::maxSessions()
{
	std::lock_guard<std::recursive_mutex> lock(s_mutex);
	return s_maxSessions;
}

std::vector<std::string> AnalyticsSessionStore::savedSessions()
{
	std::lock_guard<std::recursive_mutex> lock(s_mutex);
	return readSessions().blocks;
}

bool AnalyticsSessionStore::addToSavedSessions(const std::string& block, const std::string& identity)
{
	std::lock_guard<std::recursive_mutex> lock(s_mutex);
	StoredSessions stored = readSessions();
	// A non-empty identity equal to the last one stored is a repeat: nothing is written and false
	// is returned.
	if (!identity.empty() && identity == stored.lastIdentity)
		return false;
	stored.blocks.push_back(block);
	// Trimming happens before the identity is set and the file written.
	removeOldSessionsIfNecessary(stored.blocks, s_maxSessions);
	stored.lastIdentity = identity;
	writeSessions(stored);
	return true;
}

void AnalyticsSessionStore::removeSentSessions(const std::vector<std::string>& sent)
{
	std::lock_guard<std::recursive_mutex> lock(s_mutex);
	StoredSessions stored = readSessions();
	for (const std::string& block : sent)
	{
		// Each sent block removes one equal stored copy, the oldest. The file is rewritten even
		// when nothing matched.
		const auto found = std::find(stored.blocks.begin(), stored.blocks.end(), block);
		if (found != stored.blocks.end())
			stored.blocks.erase(found);
	}
	writeSessions(stored);
}

void AnalyticsSessionStore::removeOldSessionsIfNecessary(std::vector<std::string>& blocks, int maxSessions)
{
	// A negative limit counts as zero and removes every block. With five blocks and a limit of
	// three, the two oldest, at the front, are removed.
	const size_t keep = static_cast<size_t>(std::max(maxSessions, 0));
	if (blocks.size() > keep)
		blocks.erase(blocks.begin(), blocks.end() - static_cast<std::ptrdiff_t>(keep));
}

bool AnalyticsSessionStore::sentSession()
{
	// Only the marker file's existence matters, and it is checked without the lock.
	return exists(sessionSentFilePath());
}

void AnalyticsSessionStore::setSentSession()
{
	std::lock_guard<std::recursive_mutex> lock(s_mutex);
	const std::string path = sessionSentFilePath();
	if (!exists(path))
		platform::FileSaver::save(forWriting(path), "");
}

double AnalyticsSessionStore::initialTimestamp(std::optional<double> currentStart)
{
	std::lock_guard<std::recursive_mutex> lock(s_mutex);
	const std::string path = initialTimestampFilePath();
	const std::optional<ArchiveValue> stored = readArchive(path);
	// A stored date is kept permanently. A file holding anything else is set aside and replaced.
	if (stored && stored->kind() == ArchiveValue::Kind::Date)
		return stored->asDate();
	if (stored)
		setAside(path, "it holds no date");
	// The current session's start, when given, becomes the first timestamp; otherwise the clock's
	// current time is used.
	const double first = currentStart ? *currentStart : AnalyticsClock::now();
	KeyedArchive::writeFile(forWriting(path), ArchiveValue::date(first));
	return first;
}

std::optional<AnalyticsSessionStore::CurrentSession> AnalyticsSessionStore::readCurrentSession()
{
	std::lock_guard<std::recursive_mutex> lock(s_mutex);
	std::optional<ArchiveValue> record = readArchive(currentSessionFilePath());
	if (!record)
		return std::nullopt;
	std::uint64_t archived = 0;
	// The stamp is read only from a record holding an integer under the key. Otherwise it stays 0
	// and every journal entry applies.
	if (record->kind() == ArchiveValue::Kind::Record && record->has(JOURNAL_SEQUENCE_KEY)
		&& record->get(JOURNAL_SEQUENCE_KEY).kind() == ArchiveValue::Kind::Int)
		archived = static_cast<std::uint64_t>(record->get(JOURNAL_SEQUENCE_KEY).asInt());
	const std::string journalPath = currentSessionJournalPath();
	std::string journal;
	try
	{
		journal = KeyedArchive::readBytes(journalPath);
	}
	catch (const ArchiveUnreadable& unreadable)
	{
		// A missing journal leaves the text empty, which decode reads as no entries and no damage.
		// Other read failures propagate.
		if (!unreadable.missing())
			throw;
	}
	AnalyticsSessionJournal::Contents contents = AnalyticsSessionJournal::decode(journal);
	if (contents.damaged)
		lang::Debug::printf("Analytics: %s is damaged (not a journal, or an entry cut short, failing its check or not decoding); "
			"the %zu entries before the damage are read\n", journalPath.c_str(), contents.entries.size());
	CurrentSession current{std::move(*record), {}};
	// Entries the archive already holds are there when it was written and the journal not yet removed.
	for (AnalyticsSessionJournal::Entry& entry : contents.entries)
		if (entry.sequence > archived)
			current.changes.push_back(std::move(entry.change));
	return current;
}

void AnalyticsSessionStore::writeCurrentSession(ArchiveValue record)
{
	std::lock_guard<std::recursive_mutex> lock(s_mutex);
	// The archive is stamped with the number of the last appended change and written before the
	// journal is removed. If the removal never happens, readCurrentSession skips the entries the
	// archive already holds.
	record.set(JOURNAL_SEQUENCE_KEY, ArchiveValue::integer(static_cast<std::int64_t>(s_journalSequence)));
	KeyedArchive::writeFile(forWriting(currentSessionFilePath()), record);
	const std::string journal = currentSessionJournalPath();
	if (std::remove(journal.c_str()) != 0 && errno != ENOENT)
		throw ArchiveError("Cannot remove " + journal + ": " + std::strerror(errno));
}

void AnalyticsSessionStore::appendToCurrentSession(const ArchiveValue& change)
{
	std::lock_guard<std::recursive_mutex> lock(s_mutex);
	// The pre-increment numbers the first change 1, which is above a stamp of 0.
	AnalyticsSessionJournal::append(forWriting(currentSessionJournalPath()), ++s_journalSequence, change);
}

void AnalyticsSessionStore::removeCurrentSession()
{
	std::lock_guard<std::recursive_mutex> lock(s_mutex);
	// Failures to remove are ignored, including a missing file.
	std::remove(currentSessionFilePath().c_str());
	std::remove(currentSessionJournalPath().c_str());
}

void AnalyticsSessionStore::setAsideCurrentSession(const std::string& reason)
{
	std::lock_guard<std::recursive_mutex> lock(s_mutex);
	setAside(currentSessionFilePath(), reason);
}

void AnalyticsSessionStore::setAside(const std::string& path, const std::string& reason)
{
	const std::string base = path + CORRUPT_SUFFIX;
	int number = 1;
	// Picks the first free number below MAX_CORRUPT_COPIES, or else that limit itself: with copies
	// 1 and 2 present, the file becomes number 3.
	while (number < MAX_CORRUPT_COPIES && exists(base + std::to_string(number)))
		++number;
	const std::string copy = base + std::to_string(number);
	// When the rename fails, the damaged file stays where it was and only a message is printed.
	if (std::rename(path.c_str(), copy.c_str()) == 0)
		lang::Debug::printf("Analytics: %s is damaged (%s); set aside as %s\n", path.c_str(), reason.c_str(), copy.c_str());
	else
		lang::Debug::printf("Analytics: %s is damaged (%s) and cannot be set aside: %s\n", path.c_str(), reason.c_str(), std::strerror(errno));
}

std::string AnalyticsSessionStore::encodeSessions(const std::vector<std::string>& blocks)
{
	// Encodes the blocks alone, without an identity.
	return KeyedArchive::encode(archiveOf({blocks, std::string()}));
}

std::vector<std::string> AnalyticsSessionStore::decodeSessions(const std::string& data)
{
	// Throws when the data does not decode or is not an array.
	return storedOf(KeyedArchive::decode(data)).blocks;
}
