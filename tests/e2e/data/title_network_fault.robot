# The title's requests fail once each; OK on the alert repeats them and the start-up goes on.
{"wait_alert": true}
{"screenshot": "{OUT}/title_network_alert.png"}
{"tap": {"text_key": "alert_buttonOk"}}
{"wait_popup": "Agreement"}
{"tap": {"text_key": "agreementPopup_buttonAgree"}}
{"wait_popup": "StartConfirm"}
{"tap": {"text_key": "startConfirmPopup_buttonNew"}}
{"wait_alert": true}
{"tap": {"text_key": "alert_buttonOk"}}
{"wait_text": "Player ID: "}
{"dump_save": "{OUT}/fault_save.json"}
