# Home -> errands: the slots, a character, the places, a place's detail, start; the running errand
# with its countdown; then the game is left with the errand out.
{"wait_popup": "Agreement"}
{"tap": {"text_key": "agreementPopup_buttonAgree"}}
{"wait_popup": "StartConfirm"}
{"tap": {"text_key": "startConfirmPopup_buttonNew"}}
{"wait_text": "Player ID: "}
{"tap": {"handler": "OnStartButtonClicked"}}
{"wait_alert": true, "timeout": 20, "optional": true}
{"tap": {"text_key": "common_yes"}, "timeout": 2, "optional": true}
{"wait_scene": "MypageScene", "timeout": 90}
{"wait_popup": "TutorialHelp", "timeout": 10}
{"tap": {"handler": "OnNextButtonCliked"}, "timeout": 2, "optional": true}
{"tap": {"handler": "OnOkButtonCliked"}}
{"wait_no_popup": true}
{"tap": {"handler": "OnErrandButtonClicked"}}
{"wait_popup": "ErrandList"}
{"wait_popup": "TutorialHelp", "timeout": 10}
{"tap": {"handler": "OnOkButtonCliked"}}
{"wait_text": "Ready to go out"}
{"wait": 0.6}
{"screenshot": "{OUT}/errand_slots.png"}
{"dump_tree": "{OUT}/errand_slots_tree.txt"}
{"tap": {"text_key": "errandSlot_free"}}
{"wait_text": "Harbor Market"}
{"wait": 0.6}
{"screenshot": "{OUT}/errand_places.png"}
{"tap": {"text": "Harbor Market"}}
{"wait_popup": "ErrandDetail"}
{"wait": 0.6}
{"screenshot": "{OUT}/errand_detail.png"}
{"tap": {"handler": "OnOKButtonClicked"}}
{"wait_popup": "Errand"}
{"wait_text": "Out on an Errand"}
{"wait": 1.2}
{"screenshot": "{OUT}/errand_running.png"}
{"dump_tree": "{OUT}/errand_running_tree.txt"}
{"tap": {"handler": "OnOKButtonClicked"}}
{"wait_no_popup": true}
{"dump_save": "{OUT}/errand_start_save.json"}
