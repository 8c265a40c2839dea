/*
 * Checks how a session's state on disk outlives a process death. Each test makes sessions in the
 * fixture's own library directory under a stopped clock, then writes, cuts or damages the
 * current-session record and its journal of changes, and checks what a later start or an unarchive
 * reads back. eventsOnDisk reads the current-session files the way a start does, and
 * storedEventNames and timesStored decode the saved-session store. Several tests fork a child and
 * kill it with SIGKILL, so nothing runs after its last write. The parent then starts a session,
 * which is expected to move the leftover record into the store exactly once.
 */
#include "AgentTestSupport.h"
#include "SessionReportReader.h"
#include <agent/AnalyticsSession.h>
#include <agent/AnalyticsSessionStore.h>
#include <lang/Debug.h>
#include <platform/KeyedArchive.h>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>

namespace
{

// A missing file leaves the stream failed, so the iterator range is empty and the result is an
// empty string.
std::string fileBytes(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(file), {});
}

void writeBytes(const std::string& path, const std::string& bytes)
{
	// Creates or truncates the file. An empty string leaves an empty file rather than no file, and
	// the "no journal at all" case below reads exactly that.
	std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The names of the events in the current-session files, as the next start reads them.
std::vector<std::string> eventsOnDisk()
{
	std::vector<std::string> names;
	// With no current-session files the list stays empty; otherwise the record is unarchived with
	// the journalled changes applied on top of it.
	if (const std::optional<AnalyticsSessionStore::CurrentSession> files = AnalyticsSessionStore::readCurrentSession())
		for (const AnalyticsEvent& event : AnalyticsSession::unarchive(files->record, files->changes)->eventLog())
			names.push_back(event.name());
	return names;
}

class SessionJournalTest : public AgentSessionTest
{
protected:
	// A member, so it is built after AgentSessionTest's constructor has counted its page view at
	// time 0. It then stands at ManualClock's start until a test advances it, and the pause and
	// offset checks come out in whole milliseconds.
	ManualClock m_clock;
};

} // namespace

TEST_F(SessionJournalTest, WhatWasLoggedBeforeTheProcessWasKilledIsStoredAtTheNextStart)
{
	// The logging happens in a fork, so its death leaves behind only what each call has already
	// written. The parent shares the library directory and still has its own clock at the start
	// value.
	const pid_t child = fork();
	ASSERT_NE(-1, child);
	if (child == 0)
	{
		// Killed without a chance to write anything more: no destructor, no handler runs.
		try
		{
			// Made the active session, so the AnalyticsAPI calls below log into it.
			const std::shared_ptr<AnalyticsSession> session = AnalyticsSession::createActiveAnalyticsSession("KEY");
			AnalyticsAPI::logEvent("levelStart", {{"level", "1-1"}});
			AnalyticsAPI::logEvent("shot");
			// Two seconds of play, a three-second pause, then more events. The expected pause is
			// 3000 ms and levelDone's offset is 5000 ms (2 s + 3 s), so the offset counts time
			// since the start, pause included.
			m_clock.advance(2);
			session->pauseSession();
			m_clock.advance(3);
			session->resumeSession();
			AnalyticsAPI::logEvent("shot");
			// This call adds an error and no event: four event names are expected, and one error
			// described by the exception's type and message.
			AnalyticsAPI::logError("E1", "saving", std::runtime_error("disk full"));
			AnalyticsAPI::logEvent("levelDone", {{"stars", "3"}});
		}
		catch (...)
		{
			// _exit skips destructors and atexit handlers. A throw therefore ends the child with a
			// code, not a signal, and the parent's SIGKILL check fails.
			_exit(3);
		}
		// SIGKILL cannot be caught, so no destructor or handler writes anything after the last
		// call. _exit(4) runs only if the signal did not end the process.
		raise(SIGKILL);
		_exit(4);
	}
	int status = 0;
	ASSERT_EQ(child, waitpid(child, &status, 0));
	ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

	// This start is what finds the killed session's files and stores them, which makes it the only
	// saved session.
	AnalyticsSession::createActiveAnalyticsSession("KEY");
	const std::vector<std::string> stored = AnalyticsSessionStore::savedSessions();
	ASSERT_EQ(1u, stored.size());
	// The upload body for the stored blocks, decoded by the test's report reader so that fields
	// can be compared one by one.
	const DecodedSession crashed = decodeReport(AnalyticsSessionUploader::dataForSessions(stored, false)).sessions.at(0);
	std::vector<std::string> names;
	for (const DecodedEvent& event : crashed.events)
		names.push_back(event.name);
	EXPECT_EQ((std::vector<std::string>{"levelStart", "shot", "shot", "levelDone"}), names);
	EXPECT_EQ("3", crashed.events.back().parameters.at("stars"));
	EXPECT_EQ(5000, crashed.events.back().startOffset);
	EXPECT_EQ((std::map<std::string, int>{{"levelDone", 1}, {"levelStart", 1}, {"shot", 2}}), crashed.counts);
	ASSERT_EQ(1u, crashed.errors.size());
	EXPECT_EQ("std::runtime_error: disk full", crashed.errors[0].description);
	EXPECT_EQ(3000, crashed.paused);
	// The killed session never ended, and it is expected to be stored with length -1.
	EXPECT_EQ(-1, crashed.length);
	// After storing, the killed session's events are no longer in the current-session files.
	EXPECT_TRUE(eventsOnDisk().empty());
}

TEST_F(SessionJournalTest, ADamagedJournalGivesUpOnlyWhatFollowsTheDamage)
{
	const std::shared_ptr<AnalyticsSession> session = AnalyticsSession::createActiveAnalyticsSession("KEY");
	session->recordEvent("archived 1", {}, false);
	session->recordEvent("archived 2", {}, false);
	// The expected lists show that the two events before the pause are in the archive, while the
	// two after it exist only as journal entries.
	session->pauseSession();
	session->recordEvent("journalled 1", {}, false);
	session->recordEvent("journalled 2", {}, false);
	const std::string path = AnalyticsSessionStore::currentSessionJournalPath();
	// The undamaged journal, which each case below replaces with its own bytes.
	const std::string journal = fileBytes(path);
	const std::vector<std::string> archived{"archived 1", "archived 2"};
	const std::vector<std::string> first{"archived 1", "archived 2", "journalled 1"};
	const std::vector<std::string> all{"archived 1", "archived 2", "journalled 1", "journalled 2"};
	std::string flipped = journal;
	flipped[20] = static_cast<char>(flipped[20] ^ 0x40);
	// Each case writes its bytes as the journal, then reads back the events and checks whether a
	// damage line was logged. A cut last entry loses only that entry. A changed byte in the first
	// entry loses every journalled entry. An empty file reads as no journal and logs nothing.
	// Plain text keeps only the archived events and is logged.
	const struct
	{
		const char* damage;
		std::string bytes;
		std::vector<std::string> events;
		bool logged;
	} cases[] = {
		{"none", journal, all, false},
		{"cut in the last entry", journal.substr(0, journal.size() - 3), first, true},
		{"a byte of the first entry changed", flipped, archived, true},
		{"no journal at all", "", archived, false},
		{"not a journal", "not a journal at all, just text", archived, true},
	};
	// Debug output is on while the cases run and off again after them, so any damage message lands
	// in the captured stderr.
	lang::Debug::setEnabled(true);
	for (const auto& c : cases)
	{
		writeBytes(path, c.bytes);
		testing::internal::CaptureStderr();
		EXPECT_EQ(c.events, eventsOnDisk()) << c.damage;
		const std::string log = testing::internal::GetCapturedStderr();
		EXPECT_EQ(c.logged, log.find("Analytics: " + path + " is damaged (") != std::string::npos) << c.damage << log;
	}
	lang::Debug::setEnabled(false);
}

TEST_F(SessionJournalTest, EntriesTheArchiveAlreadyHoldsAreNotAppliedTwice)
{
	const std::shared_ptr<AnalyticsSession> session = AnalyticsSession::createActiveAnalyticsSession("KEY");
	session->recordEvent("one", {}, false);
	session->recordEvent("two", {}, false);
	const std::string path = AnalyticsSessionStore::currentSessionJournalPath();
	// The journal as it stands before the pause folds its entries into the archive.
	const std::string journal = fileBytes(path);
	// Killed after the archive took the journal in and before the journal was removed.
	session->pauseSession();
	// An archive that already holds "one" and "two", with the old journal put back beside it, is
	// the state a kill between those two steps leaves. Reading must skip those entries, and an
	// entry appended after them must still be read.
	writeBytes(path, journal);
	EXPECT_EQ((std::vector<std::string>{"one", "two"}), eventsOnDisk());
	session->recordEvent("three", {}, false);
	EXPECT_EQ((std::vector<std::string>{"one", "two", "three"}), eventsOnDisk());
}

TEST_F(SessionJournalTest, AChangeThatCouldNotBeWrittenGoesToDiskWithTheNextOne)
{
	const std::shared_ptr<AnalyticsSession> session = AnalyticsSession::createActiveAnalyticsSession("KEY");
	session->recordEvent("written", {}, false);
	const std::string path = AnalyticsSessionStore::currentSessionJournalPath();
	// A directory that cannot be removed where the journal goes: no append, no removal.
	std::remove(path.c_str());
	ASSERT_EQ(0, mkdir(path.c_str(), 0700));
	writeBytes(path + "/inside", "");
	// Both failed calls are expected to throw ArchiveError. The event and the error are still
	// kept, because the next write that succeeds puts both on disk.
	EXPECT_THROW(session->recordEvent("not written at first", {}, false), platform::ArchiveError);
	EXPECT_THROW(session->recordError("E", "not written either", ""), platform::ArchiveError);
	std::remove((path + "/inside").c_str());
	std::remove(path.c_str());
	session->recordEvent("next", {}, false);
	EXPECT_EQ((std::vector<std::string>{"written", "not written at first", "next"}), eventsOnDisk());
	// Only the record is read here, without the journal's changes, so the error has reached the
	// record itself.
	EXPECT_EQ(1u, AnalyticsSession::unarchive(AnalyticsSessionStore::readCurrentSession()->record)->errors().size());
}

TEST_F(SessionJournalTest, AChangeThatDoesNotReadOrPassesTheLimitsEndsTheReplay)
{
	AnalyticsSession session("KEY", "1");
	session.recordEvent("kept", {}, false);
	// The base record, holding one "kept" event.
	const platform::ArchiveValue record = session.archive();
	platform::ArchiveValue event = platform::ArchiveValue::array();
	// A whole session's archive put where an event belongs, so the change's event log cannot be
	// read as events.
	event.append(AnalyticsSession("KEY", "1").archive());
	platform::ArchiveValue notAnEvent = platform::ArchiveValue::record(AnalyticsSession::CHANGE_CLASS_NAME);
	notAnEvent.set("eventLog", event);
	platform::ArchiveValue tooManyErrors = platform::ArchiveValue::record(AnalyticsSession::CHANGE_CLASS_NAME);
	platform::ArchiveValue errors = platform::ArchiveValue::array();
	// Runs from 0 to MAX_ERRORS inclusive, which gives MAX_ERRORS + 1 errors, one past the limit.
	for (int i = 0; i <= AnalyticsAPI::MAX_ERRORS; ++i)
	{
		platform::ArchiveValue error = platform::ArchiveValue::array();
		for (const char* item : {"", "E", "m", "d"})
			error.append(item[0] ? platform::ArchiveValue::string(item) : platform::ArchiveValue::date(0));
		errors.append(error);
	}
	tooManyErrors.set("errors", errors);
	// A change that sets the "kept" count to the given number.
	const auto counted = [](int times) {
		platform::ArchiveValue change = platform::ArchiveValue::record(AnalyticsSession::CHANGE_CLASS_NAME);
		platform::ArchiveValue count = platform::ArchiveValue::dictionary();
		count.set("kept", platform::ArchiveValue::integer(times));
		change.set("eventCounts", count);
		return change;
	};
	// The third broken change is a plain integer, not a change record at all.
	for (const platform::ArchiveValue& broken : {notAnEvent, tooManyErrors, platform::ArchiveValue::integer(1)})
	{
		// The replay applies counted(5), stops at the broken change, and never reaches counted(9).
		// The expected result is a count of 5, the record's single event, and none of the broken
		// change's errors.
		const std::shared_ptr<AnalyticsSession> read = AnalyticsSession::unarchive(record, {counted(5), broken, counted(9)});
		EXPECT_EQ(1u, read->eventLog().size());
		EXPECT_TRUE(read->errors().empty());
		EXPECT_EQ(5, read->eventCounts().at("kept"));
	}
}

namespace
{

// The names of the events of each stored session, in storing order.
std::vector<std::vector<std::string>> storedEventNames()
{
	std::vector<std::vector<std::string>> sessions;
	for (const std::string& block : AnalyticsSessionStore::savedSessions())
	{
		// Each stored block is decoded on its own with the report reader.
		ReportReader in(block);
		std::vector<std::string> names;
		for (const DecodedEvent& event : readSession(in).events)
			names.push_back(event.name);
		sessions.push_back(names);
	}
	return sessions;
}

// How many stored sessions hold each event name.
std::map<std::string, int> timesStored()
{
	// A name found in two stored sessions counts 2. Every name in the kill test is unique to its
	// session, so any count other than 1 means a session was stored twice.
	std::map<std::string, int> times;
	for (const std::vector<std::string>& names : storedEventNames())
		for (const std::string& name : names)
			++times[name];
	return times;
}

} // namespace

TEST_F(SessionJournalTest, ASessionStoredJustBeforeTheProcessDiedIsNotStoredAgain)
{
	// Killed after the ended session was stored and before its current-session file was removed.
	std::shared_ptr<AnalyticsSession> session = AnalyticsSession::createActiveAnalyticsSession("KEY");
	session->recordEvent("ended", {}, false);
	// The session is ended without being stored, then stored with its identity by hand. Its
	// current-session file is left in place, which is the state a kill between storing and
	// removing leaves.
	session->endSessionAndSend(false, false);
	ASSERT_TRUE(AnalyticsSessionStore::addToSavedSessions(session->data(), session->identity()));
	// The ended session's record, used again in the last part of this test.
	const std::string archive = fileBytes(AnalyticsSessionStore::currentSessionFilePath());
	// This start is expected to recognise, by identity, that the leftover session is already
	// stored, and so the store still holds "ended" once.
	session = AnalyticsSession::createActiveAnalyticsSession("KEY");
	EXPECT_EQ((std::vector<std::vector<std::string>>{{"ended"}}), storedEventNames());

	// Killed after the next start stored a crashed session and before it removed the file.
	session->recordEvent("crashed", {}, false);
	session->pauseSession();
	// The crashed session's record, put back after the next start has stored it and removed the
	// file.
	const std::string crashed = fileBytes(AnalyticsSessionStore::currentSessionFilePath());
	AnalyticsSession::createActiveAnalyticsSession("KEY");
	writeBytes(AnalyticsSessionStore::currentSessionFilePath(), crashed);
	// The restored file is a second chance to store "crashed", and the store is expected to keep
	// it once.
	AnalyticsSession::createActiveAnalyticsSession("KEY");
	EXPECT_EQ((std::vector<std::vector<std::string>>{{"ended"}, {"crashed"}}), storedEventNames());

	// A record from before identities is stored whenever it is found.
	platform::ArchiveValue record = platform::KeyedArchive::decode(archive);
	platform::ArchiveValue withoutIdentity = platform::ArchiveValue::record(AnalyticsSession::CLASS_NAME);
	for (size_t i = 0; i < record.keys().size(); ++i)
		if (record.keys()[i] != "identity")
			withoutIdentity.set(record.keys()[i], record.items()[i]);
	writeBytes(AnalyticsSessionStore::currentSessionFilePath(), platform::KeyedArchive::encode(withoutIdentity));
	AnalyticsSession::createActiveAnalyticsSession("KEY");
	// With no identity to compare, that record is stored again, so "ended" appears as a third
	// stored session.
	EXPECT_EQ((std::vector<std::vector<std::string>>{{"ended"}, {"crashed"}, {"ended"}}), storedEventNames());
}

// A process that starts, logs and stores sessions over and over is killed at random; each next
// start finds every session stored once, whether the kill fell while it ran, while it was stored
// or between storing it and removing its file. That last window is the one a second storing
// would come from; about one kill in ten falls into it, so the kills go on past KILLS until one
// has, however many that takes.
TEST_F(SessionJournalTest, ASessionIsStoredOnceHoweverTheProcessDies)
{
	constexpr int KILLS = 80;
	constexpr int MAX_DELAY_MICROSECONDS = 100000;
	// A fixed seed, so the same delays come from run to run.
	std::mt19937 random(20261211);
	int storedButNotRemoved = 0;
	int kill = 0;
	// Runs at least KILLS times, and then keeps going until some kill has fallen between storing a
	// session and removing its file.
	for (; kill < KILLS || storedButNotRemoved == 0; ++kill)
	{
		// The child writes one byte once its first session has been ended and stored, so every
		// kill falls after at least one full store.
		int ready[2];
		ASSERT_EQ(0, pipe(ready));
		const pid_t child = fork();
		ASSERT_NE(-1, child);
		if (child == 0)
		{
			// The child closes the read end. The parent closes the write end below, so if the
			// child dies before writing, the parent's read returns 0 instead of blocking.
			close(ready[0]);
			try
			{
				for (int number = 0;; ++number)
				{
					const std::shared_ptr<AnalyticsSession> session = AnalyticsSession::createActiveAnalyticsSession("KEY");
					// The name "kill/number" is unique across the whole run, and timesStored
					// relies on that.
					session->recordEvent(std::to_string(kill) + "/" + std::to_string(number), {}, false);
					session->endSessionAndSend(false, true);
					const char stored = 1;
					// Only the first session reports. A failed write ends the child with code 5,
					// which fails the parent's SIGKILL check.
					if (number == 0 && write(ready[1], &stored, 1) != 1)
						_exit(5);
				}
			}
			catch (...)
			{
				// The loop never ends on its own, so the child leaves it only through this exit or
				// the parent's kill.
				_exit(3);
			}
		}
		close(ready[1]);
		char stored = 0;
		const bool started = read(ready[0], &stored, 1) == 1;
		close(ready[0]);
		// A delay of 0 to 0.1 s before the kill, so the kill lands at different points of the
		// store cycle.
		usleep(static_cast<useconds_t>(random() % MAX_DELAY_MICROSECONDS));
		::kill(child, SIGKILL);
		int status = 0;
		ASSERT_EQ(child, waitpid(child, &status, 0));
		ASSERT_TRUE(started && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "kill " << kill << ", status " << status;

		const std::vector<std::string> left = eventsOnDisk();
		// If the leftover current session's event is already in the store, this kill fell between
		// storing and removing: the window in which a second store could happen.
		storedButNotRemoved += !left.empty() && timesStored().count(left[0]) > 0;
		// This start is the one that could store a session twice, so every name must be stored
		// exactly once after it.
		AnalyticsSession::createActiveAnalyticsSession("KEY");
		for (const auto& mark : timesStored())
			ASSERT_EQ(1, mark.second) << "session " << mark.first << " after kill " << kill;
		// The next child begins with an empty store and no current session.
		AnalyticsSessionStore::removeSentSessions(AnalyticsSessionStore::savedSessions());
		AnalyticsSessionStore::removeCurrentSession();
		AnalyticsAPI::setCurrentSession(nullptr);
	}
	// The number of kills that fell in that window, and the total number of kills.
	std::printf("%d of %d kills fell between storing a session and removing its file\n", storedButNotRemoved, kill);
}
