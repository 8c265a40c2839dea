#include "ViewPixels.h"
#include <platform/views/ListView.h>
#include <platform/views/Screen.h>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

using namespace platform;

namespace
{

// A row that writes down the taps it gets, at points of its own.
class Row : public View
{
public:
	Row(const Rect& frame, std::ostringstream& log) : View(frame), m_log(log) {}
	void touchBegan(Point point) override { m_log << "row began " << point.x << " " << point.y << "\n"; }
	void touchEnded(Point point) override { m_log << "row ended " << point.x << " " << point.y << "\n"; }

private:
	std::ostringstream& m_log;
};

// A list of two rows under a header that takes no touches, in a page moved from the screen's
// origin; its owner writes down the events and drags it as the finger moves.
class ListViewTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		auto page = std::make_shared<View>(Rect{20, 30, 150, 250});
		screen.mainWindow().addSubview(page);
		list = std::make_shared<ListView>(Rect{0, 50, 100, 110});
		auto header = std::make_shared<View>(Rect{0, 0, 100, 30});
		header->setUserInteractionEnabled(false);
		list->addSubview(header);
		list->addSubview(std::make_shared<Row>(Rect{0, 30, 100, 40}, log));
		list->addSubview(std::make_shared<Row>(Rect{0, 70, 100, 40}, log));
		page->addSubview(list);
		list->setTouchHandler([this](TouchPhase phase, Point point) {
			const char* names[] = {"began", "moved", "ended", "cancelled"};
			log << "list " << names[static_cast<int>(phase)] << " " << point.x << " " << point.y << "\n";
			if (phase == TouchPhase::Began)
				lastY = point.y;
			if (phase == TouchPhase::Moved)
			{
				Rect frame = list->frame();
				frame.y += point.y - lastY;
				lastY = point.y;
				list->setFrame(frame);
			}
		});
	}

	void finger(TouchPhase phase, Point point) { screen.touch(phase, 1, point); }

	Screen screen{200, 300};
	std::shared_ptr<ListView> list;
	std::ostringstream log;
	float lastY = 0;
};

// Points of the page are the screen's less (20, 30).
TEST_F(ListViewTest, AFingerThatMovesDragsTheListAndReachesTheOwnerInThePagesPoints)
{
	finger(TouchPhase::Began, {50, 140});
	finger(TouchPhase::Moved, {50, 145});
	finger(TouchPhase::Moved, {50, 160});
	finger(TouchPhase::Moved, {50, 120});
	finger(TouchPhase::Ended, {50, 125});
	EXPECT_EQ("list began 30 110\nlist moved 30 130\nlist moved 30 90\nlist ended 30 95\n", log.str());
	EXPECT_EQ(30, list->frame().y);
}

TEST_F(ListViewTest, AFingerLiftedWhereItLandedTapsTheRowUnderItOrElseTheList)
{
	// The second row, at (5, 10) of its own.
	finger(TouchPhase::Began, {25, 160});
	finger(TouchPhase::Moved, {29, 166});
	finger(TouchPhase::Ended, {29, 166});
	EXPECT_EQ("list began 5 130\nlist cancelled 9 136\nrow began 5 10\nrow ended 5 10\n", log.str());
	log.str("");
	// The header takes no touches: the tap is the list's.
	finger(TouchPhase::Began, {25, 90});
	finger(TouchPhase::Ended, {25, 90});
	EXPECT_EQ("list began 5 60\nlist ended 5 60\n", log.str());
	EXPECT_EQ(50, list->frame().y);
}

TEST_F(ListViewTest, AHiddenOrIdleListTakesNoFinger)
{
	list->setUserInteractionEnabled(false);
	finger(TouchPhase::Began, {25, 160});
	finger(TouchPhase::Ended, {25, 160});
	list->setUserInteractionEnabled(true);
	list->setHidden(true);
	finger(TouchPhase::Began, {25, 160});
	finger(TouchPhase::Ended, {25, 160});
	EXPECT_EQ("", log.str());
}

} // namespace
