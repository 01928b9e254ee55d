# A new player reads the first story to its last page; the game kills itself {FRAMES} frames after
# the tap that ends it, with the end report about to go, out, answered or acted on.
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
{"dump_save": "{OUT}/kill_home_save.json"}
{"tap": {"handler": "OnScenarioButtonClicked"}}
{"wait_scene": "ScenarioScene"}
{"wait_text": "The last bell rang"}
{"tap": {"handler": "OnNextPageButtonClicked"}}
{"wait_text": "Walk her to the gate"}
{"tap": {"text": "Walk her to the gate"}}
{"wait_text": "Thanks for walking me."}
{"kill_after_frames": {FRAMES}}
{"tap": {"handler": "OnNextPageButtonClicked"}}
{"wait": 60}
