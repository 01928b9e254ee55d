# A new player to home, past the first help.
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
{"tap": {"handler": "OnNextButtonCliked"}}
{"tap": {"handler": "OnOkButtonCliked"}}
{"wait_no_popup": true}
{"dump_save": "{OUT}/new_save.json"}
