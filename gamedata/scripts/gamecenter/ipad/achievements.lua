-- The game's own achievement definitions; the game service adds progress to them. "unachievedText"
-- says what an achievement asks of the player, "achievedText" what the player did to earn it.
achievements = {
	first_clear = { id = "game2d.first_clear", title = "First clear", unachievedText = "Clear a level",
		achievedText = "Cleared a level", icon = "star_full" },
	one_shot = { id = "game2d.one_shot", title = "One shot", unachievedText = "Clear a level with one orb",
		achievedText = "Cleared a level with one orb", icon = "orb_boost" },
	three_stars = { id = "game2d.three_stars", title = "Top marks", unachievedText = "Earn three stars on a level",
		achievedText = "Three stars on a level", icon = "star_full" },
	all_levels = { id = "game2d.all_levels", title = "Every tower", unachievedText = "Clear every level",
		achievedText = "Cleared every level", icon = "target" },
}
