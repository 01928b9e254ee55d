# From a new account to home, then the current story: through the skill mission and the ticket
# check (neither has anything to ask), pages and a choice, the end report, the free next story at
# once, and the ticketed one after it offered by "StoryFinish"; its home button goes home.
{"wait_popup": "Agreement"}
{"tap": {"text_key": "agreementPopup_buttonAgree"}}
{"wait_popup": "StartConfirm"}
{"tap": {"text_key": "startConfirmPopup_buttonNew"}}
{"wait_text": "Player ID: "}
{"tap": {"handler": "OnStartButtonClicked"}}
{"wait_alert": true, "timeout": 20, "optional": true}
{"tap": {"text_key": "common_yes"}, "timeout": 2, "optional": true}
{"wait_scene": "MypageScene", "timeout": 60}
{"wait_popup": "TutorialHelp", "timeout": 10}
{"tap": {"handler": "OnNextButtonCliked"}, "timeout": 2, "optional": true}
{"tap": {"handler": "OnOkButtonCliked"}}
{"wait_no_popup": true}
{"wait_text": "One: The Station"}
{"tap": {"handler": "OnScenarioButtonClicked"}}
{"wait_scene": "ScenarioScene"}
{"wait_text": "You must be the new student"}
{"wait": 0.5}
{"screenshot": "{OUT}/story_page1.png"}
{"tap": {"handler": "OnNextPageButtonClicked"}}
{"wait_text": "Ask her name"}
{"screenshot": "{OUT}/story_choice.png"}
{"tap": {"text": "Ask her name"}}
{"wait_text": "I'm Mio. Nice to meet you."}
{"screenshot": "{OUT}/story_page2.png"}
{"tap": {"handler": "OnNextPageButtonClicked"}}
# The report is answered with the next story, which is free: it starts without a popup.
{"wait_text": "Keep the umbrella"}
{"screenshot": "{OUT}/story_next_free.png"}
{"dump_save": "{OUT}/story_second_save.json"}
{"tap": {"handler": "OnNextPageButtonClicked"}}
{"wait_popup": "StoryFinish"}
{"wait_text": "One: The Umbrella"}
{"screenshot": "{OUT}/story_finish.png"}
{"tap": {"text_key": "common_home"}}
{"wait_scene": "MypageScene"}
{"wait_no_popup": true}
{"wait_text": "Two: The Music Room"}
{"dump_save": "{OUT}/story_loop_save.json"}
