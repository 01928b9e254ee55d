# No tickets and too few rubies: the ticket check offers tickets, its OK opens "ShortageRuby", and
# closing both leaves the player at home.
{"wait_text": "Player ID: "}
{"tap": {"handler": "OnStartButtonClicked"}}
{"wait_scene": "MypageScene", "timeout": 60}
{"wait_text": "Two: The Last Train"}
{"tap": {"handler": "OnScenarioButtonClicked"}}
{"wait_popup": "TicketCheck"}
{"wait_text": "Free rubies  50 -> 0"}
{"screenshot": "{OUT}/story_ticket_short.png"}
{"tap": {"handler": "OnOKButtonCliked"}}
{"wait_popup": "ShortageRuby"}
{"wait": 0.3}
{"screenshot": "{OUT}/story_shortage.png"}
{"tap": {"handler": "OnCloseButtonCliked"}}
{"tap": {"handler": "OnCancelButtonCliked"}}
{"wait_no_popup": true}
{"wait_scene": "MypageScene"}
