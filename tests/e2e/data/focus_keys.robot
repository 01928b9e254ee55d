# A new player from the title through home to the achievements and back, with the keyboard only:
# Tab (and Shift+Tab) move the focus, Return presses, Escape closes a popup and goes back, V turns self-voicing on.
{"wait_popup": "Agreement"}
{"key": "Tab", "until": {"text_key": "agreementPopup_buttonAgree"}}
{"wait": 0.3}
{"screenshot": "{OUT}/focus_terms.png"}
{"key": "Return"}
{"wait_popup": "StartConfirm"}
{"key": "Tab", "until": {"text_key": "startConfirmPopup_buttonNew"}}
{"key": "Return"}
{"wait_text": "Player ID: "}
{"wait": 0.5}
{"key": "Tab", "until": {"handler": "OnStartButtonClicked"}}
{"screenshot": "{OUT}/focus_title.png"}
{"key": "Return"}
# Home's pictures are downloaded first: the download screen asks.
{"wait_alert": true, "timeout": 20}
{"key": "Tab", "until": {"text_key": "common_yes"}, "times": 4}
{"wait": 0.5}
{"screenshot": "{OUT}/focus_download.png"}
{"key": "Return"}
{"wait_scene": "MypageScene", "timeout": 60}
{"wait_popup": "TutorialHelp", "timeout": 10}
{"key": "Tab", "until": {"handler": "OnNextButtonCliked"}}
{"key": "Return"}
{"key": "Tab", "until": {"handler": "OnOkButtonCliked"}}
{"key": "Return"}
{"wait_no_popup": true}
{"wait": 0.5}
{"key": "Tab", "until": {"handler": "OnAchieveButtonClicked"}}
{"screenshot": "{OUT}/focus_home.png"}
# Round the screen's controls once backwards and forwards: the focus comes back to the same button.
{"key": "Shift+Tab"}
{"key": "Tab", "until": {"handler": "OnAchieveButtonClicked"}, "times": 1}
{"key": "Return"}
{"wait_scene": "AchieveScene", "timeout": 30}
{"wait_requests": true}
# Escape closes the help pages as their Close button would.
{"wait_popup": "TutorialHelp", "timeout": 10}
{"key": "Escape"}
{"wait_no_popup": true, "timeout": 5}
{"wait": 0.5}
{"key": "Tab", "until": {"handler": "OnBackButtonClicked"}}
{"screenshot": "{OUT}/focus_achieve.png"}
{"dump_tree": "{OUT}/focus_achieve_tree.txt"}
{"key": "Escape"}
{"wait_scene": "MypageScene", "timeout": 30}
{"key": "V"}
{"dump_save": "{OUT}/focus_save.json"}
{"screenshot": "{OUT}/focus_home_again.png"}
