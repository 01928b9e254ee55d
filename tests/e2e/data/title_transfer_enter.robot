# A fresh device continues an account with its transfer code.
{"wait_popup": "Agreement"}
{"tap": {"text_key": "agreementPopup_buttonAgree"}}
{"wait_popup": "StartConfirm"}
{"tap": {"text_key": "startConfirmPopup_buttonContinue"}}
{"wait_popup": "InputDataTransferCode"}
{"tap": {"path": "InputDataTransferCode/CodeInput"}}
{"type": "{TOKEN}"}
{"screenshot": "{OUT}/title_transfer_code.png"}
{"tap": {"text_key": "inputDataTransferCodePopup_enterBtn"}}
{"wait_text": "Transfer Complete"}
{"screenshot": "{OUT}/title_transfer_done.png"}
{"tap": {"handler": "OnCloseButtonCliked"}}
{"wait_text": "Player ID: {PLAYER_ID}", "timeout": 30}
{"dump_save": "{OUT}/transfer_save.json"}
{"tap": {"handler": "OnStartButtonClicked"}}
{"wait_alert": true, "timeout": 20, "optional": true}
{"tap": {"text_key": "common_yes"}, "timeout": 2, "optional": true}
{"wait_scene": "MypageScene", "timeout": 60}
{"wait_popup": "TutorialHelp", "timeout": 10, "optional": true}
{"tap": {"handler": "OnNextButtonCliked"}, "timeout": 2, "optional": true}
{"tap": {"handler": "OnOkButtonCliked"}, "timeout": 2, "optional": true}
{"wait_no_popup": true}
{"wait": 1}
{"dump_tree": "{OUT}/transfer_home_tree.txt"}
