# The first run of a new player, from an empty data folder to home.
{"wait_popup": "Agreement"}
{"screenshot": "{OUT}/title_terms.png"}
{"tap": {"text_key": "agreementPopup_buttonAgree"}}
{"wait_popup": "StartConfirm"}
{"screenshot": "{OUT}/title_start_choice.png"}
{"tap": {"text_key": "startConfirmPopup_buttonNew"}}
{"wait_text": "Player ID: "}
{"wait": 0.5}
{"screenshot": "{OUT}/title_ready.png"}
{"dump_save": "{OUT}/title_save.json"}
{"tap": {"handler": "OnStartButtonClicked"}}
# Home asks for its content group; the server may have files for it.
{"wait_alert": true, "timeout": 20, "optional": true}
{"tap": {"text_key": "common_yes"}, "timeout": 2, "optional": true}
{"wait_scene": "MypageScene", "timeout": 60}
{"wait_popup": "TutorialHelp", "timeout": 10}
{"screenshot": "{OUT}/home_first_help.png"}
{"tap": {"handler": "OnNextButtonCliked"}}
{"tap": {"handler": "OnOkButtonCliked"}}
{"wait_no_popup": true}
{"wait": 1}
{"screenshot": "{OUT}/home.png"}
{"dump_tree": "{OUT}/home_tree.txt"}
{"dump_save": "{OUT}/home_save.json"}
