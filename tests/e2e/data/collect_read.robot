# A new account reads the first story of a small table: two scenes, a still and a track, which the
# album then holds. The next story needs a ticket, so "StoryFinish" leads home.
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
{"tap": {"handler": "OnScenarioButtonClicked"}}
{"wait_alert": true, "timeout": 20, "optional": true}
{"tap": {"text_key": "common_yes"}, "timeout": 2, "optional": true}
{"wait_scene": "ScenarioScene", "timeout": 60}
{"wait_text": "The first ferry of the day."}
{"wait": 1}
{"tap": {"handler": "OnNextPageButtonClicked"}}
{"wait_text": "The lighthouse, just as the sun came up."}
{"wait": 1}
{"tap": {"handler": "OnNextPageButtonClicked"}}
{"wait_popup": "StoryFinish"}
{"tap": {"text_key": "common_home"}}
{"wait_scene": "MypageScene"}
{"wait_no_popup": true}
{"dump_save": "{OUT}/collect_read_save.json"}
